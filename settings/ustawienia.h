#pragma once
// The one entry to the settings for the rest of the program: load and save the record,
// the field and whole-record checks, and the service-code check. Stateless.
#include "settings/ustawieniaprops.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ustawienia {
public:
    // Codes of the field that ValidUstawienia found wrong; the settings dialog focuses it.
    enum InvalidProperty {
        PropKodDuzedavivaa = 1,
        PropNumerUmowy = 2,
        PropKodOddzialu = 4,
        PropZakresLpWniosku = 23,
        PropDataOdKomunikatQRTEK = 26,
    };

    // Loads the settings of the open database into `props` (created when empty). When
    // the database has no settings row the record stays IsEmpty and gets a new
    // installation identifier, which marks it dirty so that the next Save inserts it.
    static bool Load(std::shared_ptr<ustawieniaProps> &props, QString &strMsg);
    // Only the payer branch of the stored settings, from a database of any schema
    // version; none when the database has no settings row.
    // A record of a database without settings takes the values its first save writes.
    static void FirstRunDefaults(ustawieniaProps &props);
    static bool LoadOddzialJuv(std::optional<int> &oddzialJuv, QString &strMsg);
    // Saves a dirty record (insert while IsEmpty, else update); a clean one is left
    // alone and gives true. IsEmpty and IsDirty are not changed. Only a successful save
    // stamps the current payer key's installation date (after an insert) and refreshes
    // Global::gDataOdKomunikatQRTEK.
    static bool Save(const std::shared_ptr<ustawieniaProps> &props, QString &strMsg);

    // True when no row of the list of branch databases carries this payer branch code.
    static bool ValidOddzialJUV(int kod, QString &strMsg);
    // The list of branch databases sits above the settings: the program hands in its
    // look-up, which answers true (with the message to show) when a row carries the
    // code. Without one ValidOddzialJUV logs the omission and refuses every code.
    using BranchListedCheck = std::function<bool(int kod, QString &strMsg)>;
    static void setBranchListedCheck(BranchListedCheck check);

    // Length checks of single fields (characters, untrimmed; empty passes).
    static bool ValidKodDuzedavivaa(const QString &v);        // 50
    static bool ValidNumerUmowy(const QString &v);            // 24
    static bool ValidKodOddzialu(const QString &v);           // 15
    static bool ValidJednostkaOrganizacyjna(const QString &v); // 16
    static bool ValidKomorkaOrganizacyjna(const QString &v);  // 12
    static bool ValidNazwaSwiadcz(const QString &v);          // 150
    static bool ValidKodPocztowy(const QString &v);           // 6
    static bool ValidUlica(const QString &v);                 // 50
    static bool ValidMiasto(const QString &v);                // 40

    // A report-generation switch may change only while the current calendar month has
    // no settlement reports (a failed look-up refuses too).
    static bool ValidGenDwaRozlicz(quint8 newValue, quint8 oldValue);
    static bool ValidGenOsobRozliczDlaRodZlec(quint8 newValue, quint8 oldValue);

    // The whole record before it is saved or used; stops at the first finding with its
    // field code and message. `DataOdKomunikatQRTEK` asks for the check of the newer
    // format's start date against the reports already made (the dialog passes true,
    // the start-up false).
    static bool ValidUstawienia(const std::shared_ptr<ustawieniaProps> &props, int &invalidProperty,
                                QString &strMsg, bool DataOdKomunikatQRTEK);

    // True when the text is one of the service codes.
    static bool SprawdzHasloSerwisowe(const QString &Haslo);

private:
    static bool ValidParamGen(quint8 newValue, quint8 oldValue);
};

#pragma once
// Rules of one supplier branch: loading it in the current work mode, saving, soft
// deletion and restoring, the field length checks, the whole-record validation, the
// default cell of a contract. Holds no state; every call asks the storage afresh.
// Nothing here shows a message: the calling window does.
#include "branches/oddzialprops.h"
#include "branches/oddzialwidths.h"
#include <QString>
#include <cstdint>
#include <memory>

class oddzial {
public:
    // Field codes that ValidOddzial returns and the edit dialog focuses.
    enum Pole : std::int32_t {
        PoleKod = 0,
        PoleNazwa = 1,
        PoleKodPocztowy = 2,
        PoleUlica = 3,
        PoleMiasto = 4,
        PoleJednostkaOrganizacyjna = 5,
        PoleKomorkaOrganizacyjna = 6,
        PoleLpWnioskuOd = 8,
        PoleLpWnioskuDo = 9,
    };

    // Loads the branch whose code stands in the record's Kod from the source of the
    // current work mode (Global::gUIVersion): 0 the program's own table, otherwise the
    // cell of the contract idUmowa. A code that nothing carries gives true with an
    // empty Kod. A new record is created when `props` is empty.
    static bool Load(std::shared_ptr<oddzialProps> &props, QString &msg);
    // Stores a changed record (true when nothing needed storing): a record with a
    // contract id writes only its cell's range and default flag; any other record is
    // inserted into the own table when new, else updated. The flags stay as they are.
    static bool Save(const oddzialProps &props, QString &msg);
    // Soft deletion and restoring of an own-table branch.
    static bool Delete(const QString &kod, QString &msg);
    static bool UnDelete(const QString &kod, QString &msg);
    // Whole-record check before a save: a new code already in the table (deleted
    // branches too), an empty code or name, a range whose ends are both set and not
    // rising. False with the message and the code of the offending field. The message
    // is not emptied first.
    static bool ValidOddzial(const oddzialProps &props, std::int32_t &invalidProperty, QString &msg);
    // Fills the record with the default cell of the contract idUmowa, whatever the work
    // mode; without one the record is left as it was.
    static bool LoadDomyslny(std::shared_ptr<oddzialProps> &props, QString &msg);
    // At the end of a contract import: the contract's only cell becomes its default.
    static bool SetAsDefault(int idUmowa, QString &msg);

    // Length checks of the single fields (characters, after the caller's trimming).
    static bool ValidKod(const QString &v) { return v.size() <= oddzialWidths::Kod; }
    static bool ValidNazwa(const QString &v) { return v.size() <= oddzialWidths::Nazwa; }
    static bool ValidKodPocztowy(const QString &v) { return v.size() <= oddzialWidths::KodPocztowy; }
    static bool ValidUlica(const QString &v) { return v.size() <= oddzialWidths::Ulica; }
    static bool ValidMiasto(const QString &v) { return v.size() <= oddzialWidths::Miasto; }
    static bool ValidJednostkaOrganizacyjna(const QString &v)
    {
        return v.size() <= oddzialWidths::JednostkaOrganizacyjna;
    }
    static bool ValidKomorkaOrganizacyjna(const QString &v) { return v.size() <= oddzialWidths::KomorkaOrganizacyjna; }
};

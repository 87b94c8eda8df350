/*
 * Gathers the state the order dialog's parts share: the order being edited (m_WniosekProps), the
 * mode, the closing flags and a raw pointer to each widget. The widget pointers start null and
 * buildUi creates all of them, so it has to run before the other methods, which dereference them
 * without checks. The positions handlers write through the order's rules and then call bindPozycje
 * and WyswietlPodsumowanie to refresh the grid's copy and the totals. QueryUnload reads m_Cancel
 * and m_SaveAndNew to decide whether to ask, save, start a blank order or close.
 */
#pragma once
// The order dialog's controls and state, shared by the files that build its parts: the
// opening and period controls, the patient frame, the header fields, the positions list
// and the closing logic.
#include "orders_ui/dlgwniosek.h"
#include "platform/recordset/recordset.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class InNumeric;
class RecordsetModel;
class oddzialProps;
class pacjentProps;
class ustawieniaProps;
class wniosekProps;

struct dlgWniosek::Impl {
    // Holds the owning dialog by reference, so an Impl must not outlive its dlgWniosek.
    explicit Impl(dlgWniosek &owner) : q(owner) {}

    dlgWniosek &q;
    std::shared_ptr<wniosekProps> m_WniosekProps;
    // Compared with View in QueryUnload; prepareNext passes it back to InitValue so the next order
    // opens in the same mode.
    long workMode = 0;
    // True means the dialog is closing without a confirmed save: QueryUnload then asks about
    // unsaved changes. saveSteps sets it back to true on any failure, and prepareNext resets it
    // for the blank order.
    bool m_Cancel = true;
    bool m_Loading = false;
    // When set and the save succeeded, QueryUnload keeps the dialog open and calls prepareNext;
    // every failed save clears it.
    bool m_SaveAndNew = false;
    // May be empty; prepareNext checks it before calling it with 0.
    std::function<void(long)> m_RefreshGrid;
    // Saved by QueryUnload whenever it is dirty, whether or not the dialog closes.
    std::shared_ptr<ustawieniaProps> m_Ustawienia;
    // Rebuilt by bindPozycje after each add, edit or delete; edit and delete read the position at
    // its current record.
    std::shared_ptr<Recordset> m_rsPozycje;  // the copy the grid shows

    // top row
    QComboBox *dcMiesiac = nullptr;
    InNumeric *txtRok = nullptr;
    // patient
    QLineEdit *txtPesel = nullptr;
    QPushButton *cmdPacjenci = nullptr, *cmdPrzepiszDanePacjenta = nullptr;
    QComboBox *dcUprawnienia = nullptr;
    QLabel *lbUbezpieczony = nullptr, *lbAdres = nullptr;
    // branch and disease
    QLineEdit *txtKodOddzialu = nullptr, *txtKodSchorzenia = nullptr;
    QPushButton *cmdOddzialy = nullptr, *btnKodSchorzenia = nullptr;
    QLabel *lbOddzial = nullptr, *lblSchorzenie = nullptr;
    // order frame
    QComboBox *dcTypZlecenia = nullptr, *dcRodzajZlecenia = nullptr;
    QLineEdit *txtNrDokumentu = nullptr;
    QLabel *Label11 = nullptr;
    InNumeric *txtLpWniosku = nullptr;
    QDateEdit *dtpDataOd = nullptr, *dtpDataDo = nullptr, *dtpDataZlecenia = nullptr;
    QCheckBox *chkDataZlecenia = nullptr;
    QFrame *picDataZlecenia = nullptr;
    // positions
    QTableView *dgPozycje = nullptr;
    // Owned by the dialog; bindPozycje swaps the recordset it shows.
    RecordsetModel *m_PozycjeModel = nullptr;
    QLabel *lbOpisPozycji = nullptr, *lbNazwaProduktu = nullptr;
    QLabel *lbIlosc = nullptr, *lbRefundacja = nullptr, *lbDoplata = nullptr, *lbBrutto = nullptr;
    QLabel *lblKomInfo = nullptr, *picInfo = nullptr;
    QPushButton *btnSzczegoly = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr;
    QPushButton *cmdAnuluj = nullptr, *cmdZapisz = nullptr, *cmdSaveAndNew = nullptr, *cmdExit = nullptr;

    void buildUi();
    void connectHandlers();
    void connectFields();
    // The name the handlers' failures are logged under (Functions::Logged).
    static inline const QString Window = QStringLiteral("dlgWniosek");

    // opening and period
    void InitValue(std::shared_ptr<wniosekProps> props, long mode);
    void applyWorkMode();
    void LoadOkresy();
    void LoadUprawnienia();
    void WyswietlLpWniosku();
    void WyswietlKomInfo(const QString &waga);
    void dcMiesiac_Change();
    void txtRok_Validate();
    void assignLpIfNeeded();
    void setCombo(QComboBox *combo, const QString &code);
    // QueryUnload treats an empty result as no choice made.
    static QString comboCode(const QComboBox *combo);

    // patient
    void txtPesel_Validate();
    void WyborPacjentaZListy();
    void cmdPrzepiszDanePacjenta_Click();
    void PrzepiszDanePacjenta(const pacjentProps &p);
    bool DanePacjentaZgodneZKartoteka();
    void ZmianaUprawnienia();
    // Whether the entitlement of a patient missing from the register is chosen by hand.
    static bool UprawnienieDoWyboru(const QString &pesel);
    void showPacjent();

    // header fields
    void txtKodOddzialu_Validate();
    void cmdOddzialy_Click();
    void PrzepiszDaneOddzialu(const std::shared_ptr<oddzialProps> &o);
    bool txtKodSchorzenia_Validate();
    void btnKodSchorzenia_Click();
    void dtpDataOd_Leave(bool validate);
    void dtpDataDo_Leave(bool validate);
    void dtpDataZlecenia_Change();
    void showDataZlecenia();

    // positions
    void bindPozycje();
    void WyswietlPodsumowanie();
    void showPozycjaOpis();
    QString GetSrodekOpis(const QString &kod) const;
    static QString GetProduktNazwa(int id);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    bool hasPozycje() const;

    // closing
    void ValidProperty(int code, QLineEdit *control);
    // Takes the codes ValidWniosek reports; ValidProperty uses the same numbers for the same
    // fields.
    void CtrSetFocus(int code);
    bool QueryUnload();
    bool saveSteps();
    void prepareNext();
    void setSaveButtons(bool dirty);
};

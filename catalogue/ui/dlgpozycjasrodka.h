#pragma once
// The item dialog "Środek ortopedyczny": one item of the catalogue or of a contract,
// mostly read-only. A catalogue item's group, kind, period unit and start date (and the
// benefit code of an item not found in the catalogue) can be changed; the changed item
// is validated and saved when the dialog closes. The dialog works on the caller's own
// record, so the caller sees every change.
//
//     dlgPozycjaSrodka dlg(this);
//     dlg.Init(item);   // item: the id (and contract) or the code to show
//
// A contract item is shown read-only: its terms come from the payer's contract and are
// not kept in the catalogue.
//
// Closing with unsaved changes asks "Czy chcesz zapisać zmiany?"; Yes validates (the
// missing regulation code, quantity limit or period may be accepted) and saves, after
// which the dialog stays open until it is closed again, which saves once more without
// asking. A save that fails keeps the dialog open with the failure's message.
#include "catalogue/srodekprops.h"
#include <QDialog>
#include <memory>

class InNumeric;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Recordset;

class dlgPozycjaSrodka : public QDialog {
    Q_OBJECT
public:
    explicit dlgPozycjaSrodka(QWidget *parent = nullptr);
    ~dlgPozycjaSrodka() override;

    // Loads the item and shows the dialog modally; returns when it has closed, or at
    // once when the item could not be loaded (the reason shown).
    void Init(std::shared_ptr<srodekProps> p);
    // False when the record was saved on closing, true otherwise.
    bool Cancel() const { return m_Cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void accept() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void m_SrodekProps_Dirty(bool IsDirty);
    bool Form_QueryUnload();
    bool validate();
    void tryClose();
    void ValidProperty(int code);
    void CtrSetFocus(int code);
    void storeGrupa();
    void storeKodSwiadczenia();
    void storeDataOd();
    static void fillCombo(QComboBox *combo, Recordset rs, const char *shown, const char *bound);
    static void setNumber(InNumeric *box, const Decimal &value, int places);

    std::shared_ptr<srodekProps> m_SrodekProps;
    bool m_Cancel = true;
    bool m_filling = false;
    bool m_closing = false;

    QLineEdit *txtKod;
    QLineEdit *txtKodWgRozp;
    QComboBox *dcTypSrodka;
    QComboBox *dcKodySwiadczen;
    QComboBox *dcGrupySrodkow;
    QPlainTextEdit *txtOpis;
    QCheckBox *chbZaopatrzenieComiesieczne;
    QCheckBox *chbWymaganeUmiejscowienie;
    InNumeric *txtLimitCenowy;
    QCheckBox *chbCenaJednostkowa;
    InNumeric *txtRefundacja;
    InNumeric *txtLimitIlosciowy;
    InNumeric *txtOkresUzytkowania;
    QComboBox *dcOkresJednostka;
    QCheckBox *dtpDataOdCheck;
    QDateEdit *dtpDataOd;
    QPushButton *cmdZapisz;
    QPushButton *cmdAnuluj;
};

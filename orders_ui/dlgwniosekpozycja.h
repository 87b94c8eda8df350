#pragma once
// The position dialog ("Pozycja wniosku"): edits one position of an order in place. In
// contract mode (the order has a contract) the item is reached through a commercial
// product of the contract; otherwise it is typed or picked from the payer's catalogue.
// Price limit, refund and co-payment follow every change. Writes nothing to the
// database; the opener hands an accepted position to the order services.
//
// Use: create it, call Init (shows it modally and returns when it has closed, or at
// once when the opening failed), read Cancel and, when it is false, the position.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QDate>
#include <QList>
#include <optional>
#include <QDialog>
#include <QString>
#include <memory>

class DGSort;
class InNumeric;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QLineEdit;
class QRadioButton;
class QTableView;
class QWidget;
class RecordsetModel;
class srodekProps;
class wniosekPozycjaProps;
class wniosekProps;

class dlgWniosekPozycja : public QDialog {
    Q_OBJECT
public:
    explicit dlgWniosekPozycja(QWidget *parent = nullptr);
    ~dlgWniosekPozycja() override;

    // Fills the dialog from the position (edited in place) and its order (read only)
    // and shows it modally.
    void Init(wniosekPozycjaProps &position, const wniosekProps &order);
    // False only when a changed, valid position was accepted.
    bool Cancel() const { return m_Cancel; }
    // The record given to Init.
    wniosekPozycjaProps *WniosekPozycjaProps() const { return m_WniosekPozycjaProps; }

    // Esc, the close box and "&Anuluj" all come here; a changed position asks first.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    bool initFill();
    void EnableProduktHandlowy(bool flag);
    void showDetailsWhenItem();
    void EnableOkresVivedizirade(bool flag);
    void enableSides(bool wymagane);

    // Item choice (typed code, catalogue picker, details).
    void KodSrodkaValidate(bool &cancel);
    void cmdPacjenci_Click();
    void btnSrodek_Click();
    bool refusedForMonthlySupply(const srodekProps &item);
    void warnMissingLimits(const srodekProps &item, bool picker);

    // Recalculation.
    void PrzepiszDaneSrodka(const srodekProps &item);
    std::shared_ptr<srodekProps> reloadItem(bool oneWhenNoQuantity);
    void ValidProperty(int fieldCode, QWidget *control);
    void IloscValid();
    void txtBrutto_Validate();
    void txtRefundacja_Validate();
    void optUmiescowienie_Click(int index);
    void dcKodySwiadczen_Click();
    void ChangeDlugoscOkresu(quint8 dlugoscOkresu);
    void dtpOkresOd_Store();
    void dtpOkresDo_Store();
    void showAmounts();
    void updateCovers();
    std::optional<QDate> okresOdValue() const;

    // Product block.
    void btnSzukaj_Click();
    void hideProducts();
    // Sizes the dropped product list to its captions and rows and keeps it inside the window.
    void placeProducts();
    void PrzepiszDaneProduktu();
    void inIdProdHandl_Validate(bool &cancel);

    // Closing.
    void cmdZapisz_Click();
    // Takes what every control shows into the record, as leaving each of them would:
    // an accelerator or Esc closes the dialog while the focus still sits in a field.
    // False when a refused value stopped it (only with stopAtRefusal) or it failed.
    bool takeFields(bool stopAtRefusal);
    void tryClose();
    bool queryUnload();
    bool check();
    void CtrSetFocus(int fieldCode);

    Decimal number(const InNumeric *box) const;
    static void setAmount(InNumeric *box, const Value &v, bool format = true);

    wniosekPozycjaProps *m_WniosekPozycjaProps = nullptr;
    const wniosekProps *m_order = nullptr;
    bool m_Cancel = true;
    bool m_Loading = false;
    // The texts of the code and product id boxes last checked, so that closing does not
    // check (and refuse) the same text once more.
    QString m_checkedKod;
    QString m_checkedIdProdHandl;

    QLineEdit *m_txtSzukaj = nullptr;
    QPushButton *m_btnSzukaj = nullptr;
    InNumeric *m_inIdProdHandl = nullptr;
    QPlainTextEdit *m_txtNazwa = nullptr;
    QLineEdit *m_txtProducent = nullptr;
    QLineEdit *m_txtModel = nullptr;
    InNumeric *m_inCenaBrutto = nullptr;
    QList<QWidget *> m_productBlock;
    QTableView *m_dgProdukty = nullptr;
    QLabel *m_pic = nullptr;
    RecordsetModel *m_productModel = nullptr;
    DGSort *m_sort = nullptr;
    QLineEdit *m_txtKodSrodka = nullptr;
    QPushButton *m_cmdPacjenci = nullptr;
    QPushButton *m_btnSrodek = nullptr;
    QPlainTextEdit *m_txtOpis = nullptr;
    InNumeric *m_txtIlosc = nullptr;
    InNumeric *m_txtBrutto = nullptr;
    InNumeric *m_txtRefundacja = nullptr;
    InNumeric *m_txtDoplata = nullptr;
    QComboBox *m_dcKodySwiadczen = nullptr;
    QButtonGroup *m_optUmiescowienie = nullptr;
    QCheckBox *m_chkOkresOd = nullptr;
    QDateEdit *m_dtpOkresOd = nullptr;
    QDateEdit *m_dtpOkresDo = nullptr;
    QLabel *m_picOkresOd = nullptr;
    QLabel *m_picOkresDo = nullptr;
    QPushButton *m_cmdAnuluj = nullptr;
    QPushButton *m_cmdZapisz = nullptr;
};

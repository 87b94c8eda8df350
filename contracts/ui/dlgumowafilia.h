#pragma once
// The dialog "Filia": one cell of a contract with its data from the payer, read-only,
// and the two things the supplier keeps per cell: the range of order numbers it hands
// out and whether it is the default branch. It edits the caller's record and checks and
// saves it on closing.
//     dlgUmowaFilia d(owner);
//     d.Init(loadedCell);   // shows it modally
//     if (!d.Cancel()) the cell was saved
#include <QDialog>
#include <cstdint>
#include <memory>

class InNumeric;
class QCheckBox;
class QLabel;
class QPushButton;
class oddzialProps;

class dlgUmowaFilia : public QDialog {
    Q_OBJECT
public:
    explicit dlgUmowaFilia(QWidget *parent = nullptr);
    ~dlgUmowaFilia() override;

    void Init(std::shared_ptr<oddzialProps> props);
    // False only when the dialog closed after a successful save.
    bool Cancel() const { return m_Cancel; }

public slots:
    void reject() override;

private:
    void cmdZapisz_Click();
    // Form_QueryUnload: true when the dialog may close.
    bool QueryUnload();
    // Checks and saves; false keeps the dialog open.
    bool validAndSaved(bool stayOpenOnFailedSave);
    void CtrSetFocus(std::int32_t invalidProperty);
    void m_OddzialProps_Dirty(bool IsDirty);
    void rangeChanged(InNumeric *box);

    bool m_Cancel = true;
    std::shared_ptr<oddzialProps> m_OddzialProps;

    QLabel *lblKod;
    QLabel *lblNazwa;
    QLabel *lblKodPocztowy;
    QLabel *lblMiasto;
    QLabel *lblUlica;
    QLabel *lblKodRes7;
    QLabel *lblKodRes8;
    QLabel *lblKodTeryt;
    InNumeric *txtLpWnioskuOd;
    InNumeric *txtLpWnioskuDo;
    QCheckBox *chbDomyslny;
    QPushButton *cmdAnuluj;
    QPushButton *cmdZapisz;
};

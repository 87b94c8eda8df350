#pragma once
// The dialog "Umowa": the header of one contract, read-only, with the buttons that open
// the contract's trade products, items and cells (branches).
//     dlgUmowa d(owner);
//     d.Init(loadedContract);   // shows it modally
#include "contracts/umowaprops.h"
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class dlgUmowa : public QDialog {
    Q_OBJECT
public:
    explicit dlgUmowa(QWidget *parent = nullptr);
    ~dlgUmowa() override;

    // Fills the dialog from the loaded contract and shows it modally.
    void Init(const umowaProps &umowa);

private:
    void btnProdukty_Click();
    void btnSrodki_Click();
    void btnOddzialy_Click();

    std::int32_t m_IDUmowy = 0;

    QLineEdit *txtRok;
    QLineEdit *txtKodUmowy;
    QLineEdit *txtKodPierwUmowy;
    QLabel *Label2;
    QLineEdit *txtKodAneksu;
    QLabel *Label3;
    QLineEdit *txtNrAneksu;
    QLineEdit *txtDataOd;
    QLineEdit *txtDataDo;
    QLineEdit *txtDataPodpisania;
    QLineEdit *txtOWJUV;
    QPushButton *btnProdukty;
    QPushButton *btnSrodki;
    QPushButton *btnOddzialy;
    QPushButton *cmdExit;
};

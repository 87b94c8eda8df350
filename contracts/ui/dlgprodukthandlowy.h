#pragma once
// The dialog "Produkt handlowy": one trade product of a contract, read-only.
//     dlgProduktHandlowy d(owner);
//     d.Init(idUmowa, idProdHandl);   // loads it and, when that works, shows it modally
#include <QDialog>
#include <cstdint>

class InNumeric;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class dlgProduktHandlowy : public QDialog {
    Q_OBJECT
public:
    explicit dlgProduktHandlowy(QWidget *parent = nullptr);
    ~dlgProduktHandlowy() override;

    void Init(std::int32_t idUmowa, std::int32_t IdProdHandl);

private:
    InNumeric *inIdProdHandl;
    QLineEdit *txtKodProduktu;
    QLineEdit *txtKodSrodka;
    QPlainTextEdit *txtNazwa;
    QLineEdit *txtProducent;
    QLineEdit *txtModel;
    QPushButton *btnExit;
};

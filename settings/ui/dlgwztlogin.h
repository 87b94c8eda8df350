#pragma once
// The service password prompt: one attempt per opening. The code is checked against the
// stored service codes (salted hashes, compared in constant time) and is not kept once
// the check has run.
#include <QDialog>

class QLineEdit;
class QPushButton;

class dlgWZTLogin : public QDialog {
    Q_OBJECT
public:
    explicit dlgWZTLogin(QWidget *parent = nullptr);

    // Shows the prompt modally; returns when it has closed.
    void Init();
    // True unless "&Ok" was pressed.
    bool Cancel() const { return m_cancel; }
    // True when "&Ok" was pressed with a valid service code.
    bool HasloOK() const { return m_hasloOK; }

private slots:
    void btnOk_Click();

private:
    QLineEdit *txtHaslo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAnuluj = nullptr;
    bool m_cancel = true;
    bool m_hasloOK = false;
};

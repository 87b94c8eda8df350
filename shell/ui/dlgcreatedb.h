#pragma once
// Adds a branch database for a further payer branch: the branch is chosen here, the
// database made and listed by dataBase::CreateDB.
#include <QDialog>

class QComboBox;
class QPushButton;

class dlgCreateDB : public QDialog {
    Q_OBJECT
public:
    explicit dlgCreateDB(QWidget *parent = nullptr);

    // True until "Utwórz" has been pressed once (whether or not a database was made).
    bool Cancel() const { return m_cancel; }
    // Fills the branches (the first one chosen) and shows the dialog modally.
    void Init();

private slots:
    void cmdUtworz_Click();

private:
    QComboBox *m_dcOddzialJUV = nullptr;
    QPushButton *m_cmdUtworz = nullptr;
    QPushButton *m_cmdAnuluj = nullptr;
    bool m_cancel = true;
};

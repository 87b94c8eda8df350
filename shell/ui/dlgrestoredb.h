#pragma once
// Points to another backup file when the listed one is gone.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class dlgRestoreDB : public QDialog {
    Q_OBJECT
public:
    explicit dlgRestoreDB(QWidget *parent = nullptr);

    bool Cancel() const { return m_cancel; }
    QString backupName() const;

    // Shows the database and the starting path, modally.
    void Init(const QString &p_dbName, const QString &p_backupName);

private slots:
    void btnChangePath_Click();
    void btnOk_Click();

private:
    QLineEdit *m_txtDBName = nullptr;
    QPlainTextEdit *m_txtBackupPath = nullptr;
    QPushButton *m_btnChangePath = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
    bool m_cancel = true;
    QString m_start;  // the path given to Init; every search starts from it
};

#pragma once
// The target of a backup: proposes "Backup/<name>_<yyyyMMddhhmmss>.bak" in the data
// folder and lets the user pick another file.
#include <QDateTime>
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class dlgBackupDB : public QDialog {
    Q_OBJECT
public:
    explicit dlgBackupDB(QWidget *parent = nullptr);

    bool Cancel() const { return m_cancel; }
    QString fileName() const { return m_path; }

    // Fills the dialog for the database and shows it modally; `now` names the proposed
    // file. False (with nothing shown) when no name can be proposed for dbName.
    bool Init(const QString &dbName, const QDateTime &now = QDateTime::currentDateTime());

private slots:
    void btnChangePath_Click();
    void btnOk_Click();

private:
    void showPath();

    QLineEdit *m_txtDBName = nullptr;
    QPlainTextEdit *m_txtBackupPath = nullptr;
    QPushButton *m_btnChangePath = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
    bool m_cancel = true;
    QString m_folder;  // target folder, ending with "/"
    QString m_file;    // target file name alone
    QString m_path;    // full target path
};

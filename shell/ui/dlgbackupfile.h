#pragma once
// What the backup and the restore dialogs share: the database's name, the path of the
// backup file with a button to choose another one, and OK / Anuluj. The derived dialog
// answers the button and says what the path is.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class dlgBackupFile : public QDialog {
    Q_OBJECT
public:
    bool Cancel() const { return m_cancel; }

protected:
    struct Captions {
        QString window;
        QString frame;
        QString dbName;
        QString path;
        QString changePath;
    };
    dlgBackupFile(const Captions &captions, QWidget *parent);

    // Shows the path in its box and as the box's tip.
    void showPath(const QString &path);
    virtual void btnChangePath_Click() = 0;

    QLineEdit *m_txtDBName = nullptr;
    QPlainTextEdit *m_txtBackupPath = nullptr;
    QLabel *m_lblPath = nullptr;
    bool m_cancel = true;

private:
    void btnOk_Click();

    QPushButton *m_btnChangePath = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

#pragma once
// What the new-user and the edit-user dialogs share: the account record they edit, the
// full name, the expiry option with its days box, and the closing decision.
//
// Closing ("Zapisz" sets Cancel() false first; "Anuluj", Esc and the close box leave it):
//   - record unchanged: closes;
//   - changed, not confirmed (Cancel() true): asks "Czy chcesz zapisać zmiany?"; Cancel
//     stays open, No closes without saving, Yes validates and saves and stays open with
//     Cancel() false;
//   - changed and confirmed: validates and saves, then closes with Cancel() false.
// A finding of the rules shows its message and focuses its field; a failed save shows
// its message and keeps the dialog open with everything typed (Cancel() true). A save
// marks the record unchanged, so nothing is saved twice; after a new account is added the
// dialog edits that account and its login can no longer change.
#include "users/userprops.h"
#include <QDialog>
#include <memory>

class InNumeric;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class dlgUzytkownikBase : public QDialog {
    Q_OBJECT
public:
    bool Cancel() const { return m_Cancel; }

    QLabel *Label4;
    QLineEdit *txtPelnaNazwa;
    QRadioButton *optHasloWygasa[2];
    InNumeric *txtLiczbaDni;
    QLabel *Label6;
    QPushButton *cmdAnuluj;
    QPushButton *cmdZapisz;

    void reject() override;

protected:
    dlgUzytkownikBase(bool isNew, QWidget *parent);

    // The row of the expiry option: both options, the days box and "dni".
    QWidget *expiryRow();
    // Shows the record's expiry option and days (call with the filling flag set).
    void showExpiry();
    // The focus for a field code of user::ValidUser.
    virtual QWidget *fieldOf(int code);
    // After a new account was added.
    virtual void onInserted() {}
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Selects the text of a box when it receives the focus.
    void selectOnFocus(QWidget *box);
    void bindText(QLineEdit *box, void (userProps::*setter)(const QString &));

    std::shared_ptr<userProps> m_props = std::make_shared<userProps>();
    bool m_Cancel = true;
    bool m_filling = false;
    bool m_isNew;

private:
    void requestClose();
    void finish();
    bool validate();
    bool save();
    void optHasloWygasa_Click(int index);
    void txtLiczbaDni_Change();
};

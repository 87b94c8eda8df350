#pragma once
// The edit-user dialog "Użytkownik": the full name and the expiry option of an existing
// account; its password is kept. Init(login) loads the account and shows the dialog
// modally (nothing is shown when it cannot be loaded; a read failure shows its message).
// The full name of "Admin" (exactly) cannot be changed. Cancel() is false when saved.
#include "users/ui/dlguzytkownikbase.h"

class dlgUzytkownikEdycja : public dlgUzytkownikBase {
    Q_OBJECT
public:
    explicit dlgUzytkownikEdycja(QWidget *parent = nullptr);

    void Init(const QString &login);

    QLabel *Label2;
    QLabel *lblUser;
};

#pragma once
// The new-user dialog "Nowy użytkownik": login, full name, the password twice and the
// expiry option. Init() shows it modally for an empty account; Cancel() is false when
// the account was added. Closing follows dlgUzytkownikBase.
#include "users/ui/dlguzytkownikbase.h"

class dlgUzytkownik : public dlgUzytkownikBase {
    Q_OBJECT
public:
    explicit dlgUzytkownik(QWidget *parent = nullptr);

    void Init();

    QLabel *Label2;
    QLineEdit *txtLogin;
    QLabel *Label1;
    QLineEdit *txtHasloNew1;
    QLabel *Label3;
    QLineEdit *txtHasloNew2;

protected:
    QWidget *fieldOf(int code) override;
    void onInserted() override;
};

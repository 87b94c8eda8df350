#pragma once
// The list of all accounts of "user.dat": Login and PelnaNazwa, in the order the
// database gives them, as a disconnected recordset.
#include "platform/recordset/recordset.h"
#include <QString>
#include <memory>

class UsersPersist {
public:
    // True with the list; true with the list left as it was when "user.dat" is missing
    // (or does not open, which Global::OpenUserDB reports itself); false with the message
    // "Wystąpił błąd podczas wczytywania listy użytkowników!" and the reason otherwise.
    static bool Load(std::shared_ptr<Recordset> &list, QString &msg);
};

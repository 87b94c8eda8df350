/*
 * Makes the acting user of audit columns whoever Global::gLogedUser holds at each write, or
 * nothing when it is empty.
 */
#include "users/actinguser.h"
#include "shell/global.h"
#include "shell/persistsupport.h"
#include "users/logeduserprops.h"

namespace ActingUser {

void install()
{
    PersistSupport::setActingUserSource([]() -> std::optional<QString> {
        if (Global::gLogedUser)
            return Global::gLogedUser->Uzytkownik();
        return std::nullopt;
    });
}

}  // namespace ActingUser

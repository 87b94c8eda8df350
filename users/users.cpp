#include "users/users.h"
#include "users/user.h"
#include "users/userspersist.h"

// Non-administrators get list reset to null, not an empty recordset, and true.
bool users::Load(std::shared_ptr<Recordset> &list, QString &msg)
{
    msg.clear();
    if (!user::IsAdminCaller()) {
        list.reset();
        return true;
    }
    return UsersPersist::Load(list, msg);
}

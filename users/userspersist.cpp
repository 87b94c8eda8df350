/*
 * Replaces list only when the query succeeds; any std::exception is logged and turned into the
 * message.
 */
#include "users/userspersist.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "shell/functions.h"
#include "shell/global.h"

bool UsersPersist::Load(std::shared_ptr<Recordset> &list, QString &msg)
{
    msg.clear();
    reasons::Told told;
    try {
        const auto conn = Global::OpenUserDB();
        // No connection leaves list untouched and still reports success.
        if (!conn)
            return true;
        list = std::make_shared<Recordset>(conn->query(QStringLiteral("Select Login, PelnaNazwa From T_User")));
        return true;
    } catch (const std::exception &) {
        told = reasons::caught();
    }
    Functions::LogMsg(told.logText, Functions::Location(QStringLiteral("UsersPersist"), QStringLiteral("Load")));
    msg =
        QStringLiteral("Wystąpił błąd podczas wczytywania listy użytkowników!\n[") + told.reason + QStringLiteral("]");
    return false;
}

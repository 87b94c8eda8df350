#include "users/userspersist.h"
#include "platform/db/connection.h"
#include "shell/functions.h"
#include "shell/global.h"

bool UsersPersist::Load(std::shared_ptr<Recordset> &list, QString &msg)
{
    msg.clear();
    QString description;
    try {
        const auto conn = Global::OpenUserDB();
        if (!conn)
            return true;
        list = std::make_shared<Recordset>(conn->query(QStringLiteral("Select Login, PelnaNazwa From T_User")));
        return true;
    } catch (const db::Error &e) {
        description = e.loggedReason();
    } catch (const std::exception &e) {
        description = QString::fromUtf8(e.what());
    }
    Functions::LogMsg(description, Functions::Location(QStringLiteral("UsersPersist"), QStringLiteral("Load")));
    msg = QStringLiteral("Wystąpił błąd podczas wczytywania listy użytkowników!\n[") + description + QStringLiteral("]");
    return false;
}

#include "catalogue/srodkipersist.h"
#include "platform/db/connection.h"
#include "shell/functions_log.h"
#include "shell/global.h"

bool SrodkiPersist::DeleteAll(QString &msg)
{
    msg.clear();
    try {
        if (!Global::gDBConnection)
            throw db::Error(QStringLiteral("Brak połączenia z bazą danych."));
        Global::gDBConnection->execute(QStringLiteral("DELETE From T_Przedmioty"));
        return true;
    } catch (const db::Error &e) {
        Functions::LogMsg(e.message(),
                          Functions::Location(QStringLiteral("SrodkiPersist"), QStringLiteral("DeleteAll")));
        msg = QStringLiteral("Wystąpił błąd podczas kasowania przedmiotów (środków)!\n[") + e.message()
              + QLatin1Char(']');
        return false;
    }
}

#pragma once
// SQL of the orders import: finding the stored copy of a re-sent order and the import
// log row. Works on Global::gDBConnection; failures throw db::Error to the import, which
// rolls back.
#include "platform/db/connection.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

class WnioskiImportPersist {
public:
    // Prepares the look-up once for the whole import.
    WnioskiImportPersist();

    struct Znaleziony {
        int id = 0;
        int idRaport = 0;
    };
    // The stored orders taken in earlier from this sender under this id: the id from the
    // message, the sender's branch code (letter case aside) and, when both the stored
    // order and the message name one, the same installation.
    // Whether anything was taken in from this sender before (an import that finds none
    // need not look each order up).
    static bool AnyImported(const QString &kodOddzialu);
    std::vector<Znaleziony> FindImported(const QString &idOryg, const QString &kodOddzialu,
                                                const QString &idInstalacji);
    static void LogImport(const QString &kodOddzialu, const QString &uzytkownik, const QString &idInstalacji,
                          const QDateTime &dataGen, std::int32_t rok, std::int32_t miesiac, std::int32_t nrPrzeslania);

private:
    db::Statement m_find;
};

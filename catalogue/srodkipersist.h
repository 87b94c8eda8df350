#pragma once
// SQL of the item catalogue T_PRZEDMIOTY on Global::gDBConnection. Failures are logged
// and come back as false with a message.
#include <QString>

class SrodkiPersist {
public:
    // Deletes every item of the catalogue (one statement, so all or nothing).
    static bool DeleteAll(QString &msg);
};

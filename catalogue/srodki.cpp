#include "catalogue/srodki.h"
#include "catalogue/srodkipersist.h"

bool Srodki::DeleteAll(QString &msg)
{
    return SrodkiPersist::DeleteAll(msg);
}

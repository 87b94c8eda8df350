/*
 * Passes the contract list load straight on to UmowyPersist::Load with the same recordset and
 * message.
 */
#include "contracts/umowyctr.h"
#include "contracts/umowypersist.h"

bool UmowyCtr::Load(Recordset &rsUmowy, QString &msg)
{
    return UmowyPersist::Load(rsUmowy, msg);
}

/*
 * Gives each thread its own tally, made on its first use.
 */
#include "platform/xml/readtally.h"

namespace xml {

ReadTally &readTally()
{
    // Thread-local, so readers on other threads never share counts or budget.
    static thread_local ReadTally tally;
    return tally;
}

}  // namespace xml

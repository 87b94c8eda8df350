/*
 * Masks out all group and other bits, so new files are owner-only.
 */
#include "platform/core/ownerfiles.h"

#include <sys/stat.h>

namespace OwnerFiles {

void restrictProcess()
{
    ::umask(S_IRWXG | S_IRWXO);
}

}  // namespace OwnerFiles

#pragma once
#include "platform/recordset/recordset.h"
#include <optional>

namespace Functions {
// A disconnected copy of the rows the source shows, in the order it shows them. Binary
// columns stay null in the copy. The source stands past its last row afterwards.
// Failure gives nullopt (never the live source).
std::optional<Recordset> CopyRecordset(Recordset &source);
}

#pragma once
// What the patient storage classes share: the connection, the acting user, bound text
// parameters checked against their column widths, and the guard that turns a failure
// into a logged message.
#include "platform/db/connection.h"
#include "platform/value/value.h"
#include <QString>
#include <functional>

namespace patientsql {

// The open branch database; throws db::Error when there is none.
db::Connection &connection();

// The login written into InsUser / UpdUser: the logged-in user, or the system user name
// while nobody has logged in.
QString actingUser();

// The current time to the second, as stored.
QDateTime now();

// A trimmed text for a column of `size` characters; `nullWhenEmpty` gives null for the
// empty text. A longer text is refused (db::Error naming the parameter), never cut.
Value text(const QString &v, int size, const char *parameter, bool nullWhenEmpty);

// Runs body(); a failure is logged under owner.operation and strMsg becomes the
// sentence, a line break and the reason in brackets (or the reason alone when the
// sentence is empty). False after a failure.
bool guarded(const QString &owner, const char *operation, const QString &sentence, QString &strMsg,
             const std::function<void()> &body);

}  // namespace patientsql

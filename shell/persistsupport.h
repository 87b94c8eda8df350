#pragma once
// What the storage classes of the branch database share: the open connection, the acting
// user and the time for the audit columns, text parameters checked against their column
// widths, numbers and amounts read from a row, and the guard that turns a failure into a
// logged message.
//
// How a failure travels (the one convention of the program):
// - Storage (the *persist classes and the facades over them) runs every operation inside
//   guarded() below: any exception is written to Error.Log as a message line
//   "Duzedaviva.<owner>.<operation>" with its reason, and the operation answers false
//   with `msg` set to its sentence and the reason in brackets. The reason is the one
//   reasons::caught() gives (platform/core/reasons.h), Polish from the program's table;
//   the engine's or the library's own words are in the log line only. The caller shows `msg`
//   (Functions::ShowMsg with ui::MsgWarning) or passes it on; storage never shows
//   anything itself. logged() is the same where nobody is told.
// - Windows and the rules over the storage wrap a handler in Functions::Logged
//   (shell/logged.h): an exception is written to Error.Log as an error line under the
//   form or rule and the handler answers its default; nothing is shown.
// - Failures that are expected (a refused check, a missing record) are no exceptions:
//   they are the false answer with a message.
#include "platform/db/connection.h"
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace PersistSupport {

// The open branch database; throws db::Error when there is none.
db::Connection &connection();

// The login written into InsUser / UpdUser: the logged-in user, or the system user name
// while nobody has logged in.
QString actingUser();
// Who is logged in is known to the users subsystem, which sits above this library: the
// program hands its answer in at start-up. The source answers nullopt while nobody has
// logged in; without a source nobody has.
using ActingUserSource = std::function<std::optional<QString>()>;
void setActingUserSource(ActingUserSource source);

// The current time to the second, as stored.
QDateTime now();
// The time with its fraction of a second dropped.
QDateTime toSecond(const QDateTime &t);

// A trimmed text for a column of `size` characters; `nullWhenEmpty` gives null for the
// empty text. A longer text is refused (db::Error naming the parameter), never cut.
Value text(const QString &v, int size, const char *parameter, bool nullWhenEmpty = false);

// A number read from a row (null and non-numbers as 0).
Decimal number(const Value &v);
// An amount read from a row or a received file: number() with four decimals (halves to
// even); an amount outside the money range throws db::Error, never turns into 0.
Currency money(const Value &v);

// Runs body(); a failure is logged under owner.operation and msg becomes the sentence,
// a line break and the reason in brackets (or the reason alone when the sentence is
// empty). False after a failure.
bool guarded(const QString &owner, const char *operation, const QString &sentence, QString &msg,
             const std::function<void()> &body);
// The same for a body with a yes/no answer (a look-up, a save that may refuse): the
// body's answer, false after a failure.
bool guardedCheck(const QString &owner, const char *operation, const QString &sentence, QString &msg,
                  const std::function<bool()> &body);
// The two where nobody is told: the failure is only logged.
bool logged(const QString &owner, const char *operation, const std::function<void()> &body);
bool loggedCheck(const QString &owner, const char *operation, const std::function<bool()> &body);

}  // namespace PersistSupport

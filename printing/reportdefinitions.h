#pragma once
// The report definitions that ship with the program, under the file names the report
// builders open from the data folder. A definition missing there is copied in from the
// program; one that is there is the user's and is never overwritten.
#include <QString>
#include <QStringList>

namespace ReportDefinitions {

// "zz.clr", "zs_v1.clr" ... "ww.clr".
const QStringList &names();

// Copies every shipped definition that the data folder lacks; false with the reason of
// the first failure (the others are still tried).
bool installMissing(QString *error = nullptr);

// The path of a definition in the data folder, copied there first when it is missing.
// The path is returned even when the copy failed: opening it then reports the fault.
QString path(const QString &fileName);

}  // namespace ReportDefinitions

/*
 * Puts the shipped report definitions into the data folder on demand. Each one is copied from the
 * program's resources only when no file of that name exists there yet.
 */
#include "printing/reportdefinitions.h"
#include "platform/core/atomicfile.h"
#include "platform/core/datafolder.h"
#include <QFile>
#include <QFileInfo>

namespace ReportDefinitions {
namespace {

bool copyIn(const QString &name, QString *error)
{
    const QString target = DataFolder::file(name);
    // An existing file counts as installed without being read, so the user's edited copy stays as
    // it is.
    if (QFileInfo::exists(target))
        return true;
    QFile source(QStringLiteral(":/definitions/") + name);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Program nie zawiera definicji wydruku %1.").arg(name);
        return false;
    }
    // A definition the user has put there meanwhile is never replaced.
    QString reason;
    // KeepExisting leaves alone a file that appeared after the existence check above.
    if (!AtomicFile::write(target, source.readAll(), &reason, AtomicFile::Mode::KeepExisting)) {
        if (error)
            *error = QStringLiteral("Nie można zapisać definicji wydruku %1.\r\n[%2]").arg(target, reason);
        return false;
    }
    return true;
}

}  // namespace

const QStringList &names()
{
    static const QStringList list = {"zz.clr",     "zs_v1.clr", "zsn_v1.clr", "zsz_v1.clr",
                                     "zs_v2.clr",  "zsn_v2.clr", "zsz_v2.clr", "ww.clr"};
    return list;
}

bool installMissing(QString *error)
{
    bool ok = true;
    for (const QString &name : names()) {
        QString why;
        // The `ok` guard keeps only the first failure's reason, while the loop still tries every
        // remaining name.
        if (!copyIn(name, &why) && ok) {
            ok = false;
            if (error)
                *error = why;
        }
    }
    return ok;
}

QString path(const QString &fileName)
{
    // Only shipped names trigger a copy, and its failure is ignored. The path is built either way.
    if (names().contains(fileName))
        copyIn(fileName, nullptr);
    return DataFolder::path() + QLatin1Char('/') + fileName;
}

}  // namespace ReportDefinitions

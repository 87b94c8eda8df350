// Build-time tool: makes a template database from its SQL, keyed with the default
// database password.
//   mktemplate branch <defdb.bin>
//   mktemplate users <defsu.bin>
#include "platform/db/connection.h"
#include "schema/templatesql.h"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Writes the whole database in one transaction under the target name plus ".part". Only after the
// connection closes is that file renamed to the target, so a failed run never leaves a half-built
// file under the final name. Exit codes: 2 for bad arguments, 1 for a database or rename failure,
// 0 for success.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 || (args.at(1) != QLatin1String("branch") && args.at(1) != QLatin1String("users"))) {
        std::fprintf(stderr, "usage: mktemplate branch|users <output file>\n");
        return 2;
    }
    const QString target = args.at(2);
    const QString work = target + QStringLiteral(".part");
    // Clears a working file left by an earlier run, so the build starts from an empty file.
    QFile::remove(work);
    try {
        {
            const auto conn = db::Connection::open(work, QStringLiteral(DZ_TEMPLATE_KEY), true);
            db::Transaction tx(*conn);
            conn->exec(args.at(1) == QLatin1String("branch") ? TemplateSql::branchDatabase()
                                                               : TemplateSql::usersDatabase());
            tx.commit();
        }
        // QFile::rename does not replace an existing file, so the old target is removed first.
        QFile::remove(target);
        if (!QFile::rename(work, target)) {
            std::fprintf(stderr, "mktemplate: cannot write %s\n", qPrintable(target));
            return 1;
        }
    } catch (const db::Error &e) {
        // On a database error the partial working file is deleted and the target is not touched.
        QFile::remove(work);
        std::fprintf(stderr, "mktemplate: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

#include "platform/db/collations.h"
#include <QCollator>
#include <QLocale>
#include <QString>
#include <sqlite3.h>

namespace db {
namespace {

QString text(int n, const void *p)
{
    return QString::fromUtf8(static_cast<const char *>(p), n);
}

int sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Codes compare as the old database did: letter case ignored, Polish capitals included.
int compareCode(void *, int n1, const void *p1, int n2, const void *p2)
{
    return sign(QString::compare(text(n1, p1), text(n2, p2), Qt::CaseInsensitive));
}

// A collator is costly to build and not safe to share between threads, so each thread
// keeps its own.
QCollator &polishCollator()
{
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int comparePolish(void *, int n1, const void *p1, int n2, const void *p2)
{
    return sign(polishCollator().compare(text(n1, p1), text(n2, p2)));
}

}  // namespace

int registerCollations(sqlite3 *db)
{
    int rc = sqlite3_create_collation_v2(db, "CODE", SQLITE_UTF8, nullptr, compareCode, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, "PL", SQLITE_UTF8, nullptr, comparePolish, nullptr);
    return rc;
}

}  // namespace db

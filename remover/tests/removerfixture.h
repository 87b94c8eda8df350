#pragma once
// A data folder with a list of branch databases and their files. The data folder is a
// subfolder of the temporary folder, so that "../x" still lies inside the latter.
#include "platform/core/datafolder.h"
#include "platform/recordset/recordset.h"
#include "shell/dblist/dblistfile.h"
#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

struct ListRow {
    int kod;
    QString nazwaOddz;
    QString nazwaDB;
    int aktywna;
};

class RemoverFixture : public ::testing::Test {
protected:
    testsupport::TempDataFolder temp;

    void SetUp() override
    {
        qputenv("DUZEDAVIVA_HOME", QFile::encodeName(temp.file(QStringLiteral("data"))));
        DataFolder::reset();
    }

    static QString dataFile(const QString &name) { return DataFolder::path() + QLatin1Char('/') + name; }

    // Writes the list and a small file for every row whose name is a plain name.
    void writeList(const std::vector<ListRow> &rows, bool createFiles = true)
    {
        Recordset rs(DbListFile::fields());
        for (const ListRow &r : rows) {
            rs.addNew();
            rs.setValue(QStringLiteral("Kod"), Value(r.kod));
            rs.setValue(QStringLiteral("NazwaOddz"), Value(r.nazwaOddz));
            rs.setValue(QStringLiteral("NazwaDB"), Value(r.nazwaDB));
            rs.setValue(QStringLiteral("Aktywna"), Value(r.aktywna));
            rs.update();
            if (createFiles && !r.nazwaDB.contains(QLatin1Char('/')))
                touch(dataFile(r.nazwaDB));
        }
        ASSERT_TRUE(DbListFile::save(rs));
    }

    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write("data");
    }

    static bool exists(const QString &name) { return QFileInfo::exists(dataFile(name)); }

    // The stored list as "NazwaDB" names in stored order.
    static QStringList storedNames()
    {
        QStringList names;
        auto rs = DbListFile::open();
        if (!rs)
            return {QStringLiteral("<no list>")};
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            names << DbListFile::text(rs->value(QStringLiteral("NazwaDB")));
        return names;
    }

    const std::vector<ListRow> threeRows{
        {7, QStringLiteral("07 - Mazowiecki"), QStringLiteral("baza.mdb"), 1},
        {3, QStringLiteral("03 - Lubelski"), QStringLiteral("baza2.mdb"), 0},
        {12, QStringLiteral("12 - Śląski"), QStringLiteral("baza3.mdb"), 0},
    };
};

#pragma once
// A data folder with branch databases made from the template, their list and the
// process-wide state of a program that has one of them open.
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "schema/templates.h"
#include "schema/testing/migrateddb.h"
#include "shell/dblist/dblistfile.h"
#include "shell/global.h"
#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

// In a namespace of its own: other fixtures of the same test executables have rows of
// the list too.
namespace databasetest {

struct ListRow {
    Value kod;
    QString nazwaOddz;
    QString nazwaDB;
    int aktywna;
    bool operator==(const ListRow &o) const
    {
        return kod == o.kod && nazwaOddz == o.nazwaOddz && nazwaDB == o.nazwaDB && aktywna == o.aktywna;
    }
};

inline void PrintTo(const ListRow &r, std::ostream *os)
{
    *os << "{" << r.kod.toDisplayString().toStdString() << ", " << r.nazwaOddz.toStdString() << ", "
        << r.nazwaDB.toStdString() << ", " << r.aktywna << "}";
}

// Rows of the list the tests share: payer branches and the database each one names.
inline const ListRow Lodz{Value(5), QStringLiteral("05 - Łódzki"), QStringLiteral("baza.mdb"), 0};
inline const ListRow Lublin{Value(3), QStringLiteral("03 - Lubelski"), QStringLiteral("baza2.mdb"), 0};
inline const ListRow Slask{Value(12), QStringLiteral("12 - Śląski"), QStringLiteral("baza3.mdb"), 0};

// The row as the active one.
inline ListRow marked(ListRow r)
{
    r.aktywna = 1;
    return r;
}

class DatabaseFixture : public ::testing::Test {
protected:
    testsupport::TempDataFolder folder;

    void SetUp() override
    {
        Global::gDBConnection.reset();
        Global::gNazwaDB = QStringLiteral("baza.mdb");
        Global::gNazwaOddzJUV.clear();
    }
    void TearDown() override
    {
        Global::gDBConnection.reset();
        Global::gNazwaDB.clear();
        Global::gNazwaOddzJUV.clear();
    }

    // A branch database from the template, at schema version `version`, with `rows` rows
    // in the table T_PROBA.
    void makeDb(const QString &name, int rows = 0, const QString &version = QStringLiteral("5.0.28"))
    {
        QString error;
        ASSERT_TRUE(Templates::copyTo(Templates::BranchTemplate, folder.file(name), &error)) << qPrintable(error);
        auto c = open(name);
        c->exec(QStringLiteral("CREATE TABLE T_WERSJA (WersjaBazy NCHAR VARYING (50) NULL, "
                               "WersjaProgramu NCHAR VARYING (50) NULL, Data NCHAR VARYING (50) NULL);"
                               "CREATE TABLE T_PROBA (Id INTEGER, Opis VARCHAR(50));"));
        c->execute(QStringLiteral("INSERT INTO T_WERSJA VALUES (?, ?, '1900-01-01')"), {version, version});
        addRows(*c, 0, rows);
    }
    // A branch database brought to the current schema by the real migration, as the
    // start-up does, with `rows` rows in T_PROBA.
    void makeMigratedDb(const QString &name, int rows = 0)
    {
        ASSERT_TRUE(schematesting::copyMigratedBranch(folder.file(name)));
        auto c = open(name);
        c->exec(QStringLiteral("CREATE TABLE T_PROBA (Id INTEGER, Opis VARCHAR(50));"));
        addRows(*c, 0, rows);
    }
    static void addRows(db::Connection &c, int from, int count)
    {
        db::Transaction tx(c);
        for (int i = from; i < from + count; ++i)
            c.execute(QStringLiteral("INSERT INTO T_PROBA VALUES (?, ?)"), {i, QStringLiteral("wiersz %1").arg(i)});
        tx.commit();
    }
    std::shared_ptr<db::Connection> open(const QString &name) const
    {
        return db::Connection::open(folder.file(name), AppConfig::databasePassword());
    }
    int rowCount(const QString &name) const
    {
        return int(open(name)->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64().value_or(-1));
    }
    // Opens the database as the program's own connection.
    void openAsCurrent(const QString &name)
    {
        Global::gNazwaDB = name;
        Global::gDBConnection = open(name);
    }

    void writeList(const std::vector<ListRow> &rows)
    {
        Recordset rs(DbListFile::fields());
        for (const ListRow &r : rows) {
            rs.addNew();
            rs.setValue(QStringLiteral("Kod"), r.kod);
            rs.setValue(QStringLiteral("NazwaOddz"), Value(r.nazwaOddz));
            rs.setValue(QStringLiteral("NazwaDB"), Value(r.nazwaDB));
            rs.setValue(QStringLiteral("Aktywna"), Value(r.aktywna));
            rs.update();
        }
        ASSERT_TRUE(DbListFile::save(rs));
    }
    static std::vector<ListRow> rowsOf(Recordset rs)
    {
        std::vector<ListRow> rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            rows.push_back({rs.value(QStringLiteral("Kod")), DbListFile::text(rs.value(QStringLiteral("NazwaOddz"))),
                            DbListFile::text(rs.value(QStringLiteral("NazwaDB"))),
                            int(DbListFile::number(rs.value(QStringLiteral("Aktywna"))))});
        }
        return rows;
    }
    static std::vector<ListRow> storedList()
    {
        auto rs = DbListFile::open();
        return rs ? rowsOf(*rs) : std::vector<ListRow>{};
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFileInfo::exists(folder.file(name)); }
    QString errorLog() const { return QString::fromUtf8(bytes(folder.file(QStringLiteral("Error.Log")))); }
};

}  // namespace databasetest

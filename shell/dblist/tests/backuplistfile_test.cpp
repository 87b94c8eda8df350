// The reader of the backup list tells a list whose content is damaged (it was read, and
// what it holds is no backup list) from one the system would not give, which may be whole:
// only the first may ever be kept aside and replaced. A list kept aside never replaces an
// earlier one.
#include "shell/dblist/backuplistfile.h"

#include "testsupport/filefaults.h"
#include "testsupport/tempdatafolder.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace {

using State = BackupListFile::Reading::State;

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A list with one backup, as the program writes it.
void writeList()
{
    Recordset rs(BackupListFile::fields());
    rs.addNew();
    rs.setValue(QStringLiteral("NazwaDB"), Value(QStringLiteral("baza.mdb")));
    rs.setValue(QStringLiteral("NazwaDBBackup"), Value(QStringLiteral("baza_20240305140709.bak")));
    rs.setValue(QStringLiteral("Czas"), Value(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))));
    rs.update();
    ASSERT_TRUE(BackupListFile::save(rs));
}

// Changes one byte of the list in place.
void flipByte(qint64 at)
{
    QByteArray content = bytesOf(BackupListFile::path());
    ASSERT_LT(at, content.size());
    content[at] = char(content[at] ^ 0x5A);
    writeBytes(BackupListFile::path(), content);
}

TEST(BackupListFile, ADamagedListIsToldFromOneTheSystemWouldNotGive)
{
    struct Case {
        const char *label;
        std::function<void()> arrange;
        State state;
        const char *why;       // after "<path>: " where the reason names the file; "" for none
        bool refused = false;  // the system refuses this process the file
    };
    const QString cannotRead = QStringLiteral("Nie można odczytać pliku %1: ");
    const QString cannotOpen = QStringLiteral("Nie można otworzyć pliku %1: ");
    const std::vector<Case> cases{
        {"a list", [] { writeList(); }, State::Read, ""},
        {"no list", [] {}, State::Missing, ""},
        {"a changed byte",
         [] {
             writeList();
             flipByte(bytesOf(BackupListFile::path()).size() / 2);
         },
         State::Damaged, "plik jest uszkodzony (niezgodna suma kontrolna)"},
        {"cut short",
         [] {
             writeList();
             writeBytes(BackupListFile::path(), bytesOf(BackupListFile::path()).left(30));
         },
         State::Damaged, "plik jest niepełny"},
        {"foreign bytes", [] { writeBytes(BackupListFile::path(), "to nie lista"); }, State::Damaged,
         "to nie jest plik listy programu"},
        {"empty", [] { writeBytes(BackupListFile::path(), QByteArray()); }, State::Damaged,
         "to nie jest plik listy programu"},
        {"another list's fields",
         [] {
             Recordset other({{QStringLiteral("Login"), FieldType::Text, 20, true}});
             ASSERT_TRUE(other.save(BackupListFile::path()));
         },
         State::Damaged, nullptr},
        {"a folder in its place", [] { ASSERT_TRUE(QDir().mkpath(BackupListFile::path())); }, State::Unreadable,
         "w tym miejscu jest folder, nie plik"},
        {"refused by the system", [] { writeList(); }, State::Unreadable, "brak uprawnień do pliku lub folderu", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDataFolder folder;
        c.arrange();
        const QByteArray before = bytesOf(BackupListFile::path());
        std::optional<testsupport::Unreadable> refused;
        if (c.refused) {
            refused.emplace(BackupListFile::path());
            if (!refused->ok()) {
                std::cout << "not run here (" << c.label << "): " << refused->why().toStdString() << std::endl;
                continue;
            }
        }
        const BackupListFile::Reading r = BackupListFile::read();
        refused.reset();
        EXPECT_EQ(int(r.state), int(c.state));
        EXPECT_EQ(r.list.has_value(), c.state == State::Read);
        QString why;
        if (c.why == nullptr)
            why = QStringLiteral("Plik dbbackup.dat nie jest listą kopii zapasowych.");
        else if (*c.why != '\0')
            why = (c.state == State::Unreadable ? cannotOpen : cannotRead)
                      .arg(QDir::toNativeSeparators(BackupListFile::path()))
                + QString::fromUtf8(c.why);
        EXPECT_EQ(r.error.toStdString(), why.toStdString());
        if (r.list) {
            EXPECT_EQ(r.list->recordCount(), 1);
            EXPECT_EQ(r.list->absolutePosition(), 0);
        }
        EXPECT_EQ(bytesOf(BackupListFile::path()), before);  // reading writes nothing
    }
}

// The list kept aside is the list's bytes under a name of the time; one kept aside in the
// same second before is never replaced.
TEST(BackupListFile, AListKeptAsideNeverReplacesAnEarlierOne)
{
    testsupport::TempDataFolder folder;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString first = folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240305-140709"));
    std::vector<QByteArray> contents;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        contents.push_back(QByteArray("uszkodzona lista nr ") + QByteArray::number(i));
        writeBytes(BackupListFile::path(), contents.back());
        QString keptAs, error;
        ASSERT_TRUE(BackupListFile::setAside(when, keptAs, &error)) << qPrintable(error);
        EXPECT_EQ(keptAs, i == 0 ? first : first + QStringLiteral("-%1").arg(i + 1));
        EXPECT_EQ(bytesOf(keptAs), contents.back());
        EXPECT_EQ(bytesOf(BackupListFile::path()), contents.back());  // the list itself stays
    }
    QString keptAs;
    ASSERT_TRUE(BackupListFile::setAside(when.addSecs(-3600), keptAs));
    const QString earlier = folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240305-130709"));
    EXPECT_EQ(keptAs, earlier);
    EXPECT_EQ(BackupListFile::keptAside(),
              (QStringList{earlier, first, first + QStringLiteral("-2"), first + QStringLiteral("-3")}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bytesOf(i == 0 ? first : first + QStringLiteral("-%1").arg(i + 1)), contents[size_t(i)]);
}

}  // namespace

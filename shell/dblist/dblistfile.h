#pragma once
// The list of branch databases "bazy.lst" in the data folder: a saved recordset
// (Recordset::save, written atomically) with the fields, in this order,
//   Kod        Integer      payer branch code 1..16, null until the settings name it
//   NazwaOddz  Text(150)    the branch's description ("01 - Dolnośląski" ...)
//   NazwaDB    Text(15)     database file name in the data folder
//   Aktywna    Integer      1 on the database opened last, 0 on the others
// Rows stand in the order they were added. Both programs rewrite the file only while
// they hold DbListLock(DbListFile::FileName).
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>
#include <vector>

class DbListFile {
public:
    static inline const QString FileName = QStringLiteral("bazy.lst");

    static std::vector<Field> fields();
    // The default list: one row "baza.mdb", marked, with no branch yet.
    static Recordset createDefault();

    static QString path();
    static bool exists();
    // The list as stored, cursor on the first row; nullopt when the file is missing,
    // damaged or lacks one of the four fields.
    static std::optional<Recordset> open(QString *error = nullptr);
    // Replaces the file with the rows the recordset shows (atomically).
    static bool save(const Recordset &rs, QString *error = nullptr);
    // Saves only where no file of that name exists: an unreadable list is never
    // overwritten by a new one. The caller holds the list lock.
    static bool saveNew(const Recordset &rs, QString *error = nullptr);
    static bool remove(QString *error = nullptr);

    // A text field as the program reads it: trimmed, NULs as blanks, "" for no value.
    static QString text(const Value &v);
    // A whole-number field, 0 for no value.
    static qint64 number(const Value &v);
};

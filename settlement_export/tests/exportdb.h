#pragma once
// A migrated branch database holding one approved report of March 2008 whose positions
// each show one rule of the messages, the settings, catalogue, branches and the contract
// of 2008 it refers to. Rows are written with SQL; nothing here builds reports.
#include "schema/testing/migrateddbtest.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace exporttest {

class ExportDb : public schematesting::MigratedDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The report of the fixture (Id), incremental, correction number 2.
    int reportId = 0;
    static constexpr int ContractId = 7;
    static const QDateTime Now;  // the pinned clock

    // Settings of the open database.
    void setSetting(const char *column, const Value &v);
    // A new report header; the defaults make an approved older-format report of 2007-11.
    int addReport(const QString &rok, const QString &miesiac, int status = 1, int przyrost = 0, int nrDokumentu = 1);
    // An own position with the essential columns.
    int addPosition(int raportId, const QString &kod, const QString &zlecNumer, const QDate &data);
    void setPositionColumn(int id, const char *column, const Value &v);
    void removeContract();

    static QByteArray readFile(const QString &path);
    static QString goldenPath(const QString &name);
    // Compares with the golden file byte for byte (DZ_UPDATE_GOLDEN=1 writes it instead).
    static void expectGolden(const QByteArray &bytes, const QString &name);
};

}  // namespace exporttest

#pragma once
// A migrated branch database with the process-wide state a settlement report reads
// (settings dates, installation, service switch, user, clock), put back afterwards, and
// helpers that write orders, catalogue items and contracts straight into the tables.
#include "platform/core/clock.h"
#include "platform/value/currency.h"
#include "schema/testing/migrateddb.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace raporttest {

// A position of an order written by addOrder.
struct Poz {
    const char *kod;
    const char *brutto;
    const char *refundacja;
    int idProdHandl = 1;
    const char *kodSwiadczenia = "36.18";
};

// The settings a generation reads.
struct Ustawienia {
    int genDwa = 0;
    int genOsob = 0;
    QDate qrtek = QDate(2990, 1, 1);
    int isQrtek = 1;
};

class RaportDb {
public:
    RaportDb();
    ~RaportDb();
    RaportDb(const RaportDb &) = delete;
    RaportDb &operator=(const RaportDb &) = delete;

    db::Connection &conn() { return m_db.conn(); }
    schematesting::MigratedDb &db() { return m_db; }

    void setSettings(const Ustawienia &u);
    // An order with its positions; its id. `typ` empty stores no type.
    int addOrder(const QDateTime &data, const QString &typ, const QString &rodzaj, const std::vector<Poz> &poz,
                 bool aktywny = true, int lp = 0);
    void addItem(const QString &kod, const QString &kodSwiadczenia);
    void addUmowa(int idUmowy, const QString &kodUmowy, int rok);

    // The clock, moved on by hand: every write of the code reads it.
    void setNow(const QDateTime &t) { m_now = t; }
    void tick(int seconds = 1) { m_now = m_now.addSecs(seconds); }
    QDateTime now() const { return m_now; }

    std::int64_t count(const QString &sql, const std::vector<Value> &binds = {});
    Value scalar(const QString &sql, const std::vector<Value> &binds = {});

private:
    QDate m_komunikat21, m_komunikat21Zatw, m_qrtek;
    QString m_idInstalacji;
    bool m_serw;
    int m_uiVersion;
    schematesting::MigratedDb m_db;
    QDateTime m_now;
};

Currency money(const char *text);

}  // namespace raporttest

// Values print as their text in failure messages.
void PrintTo(const Value &v, std::ostream *os);

namespace raporttest {

// A report header written straight into the table; its id.
std::int64_t addReport(db::Connection &c, int rok, int miesiac, const char *typ, int status, int przyrost,
                       int numer = 1);
// A report position: an own position of the order (korygowana 0) or a correction row.
std::int64_t addPosition(db::Connection &c, std::int64_t raport, int wniosek, const char *brutto,
                         std::int64_t korygowana = 0);

// Refuses every SELECT after the first `allowed` ones prepared while it lives, so a
// chosen look-up of an operation fails.
class FailingSelects {
public:
    FailingSelects(db::Connection &c, int allowed);
    ~FailingSelects();
    FailingSelects(const FailingSelects &) = delete;
    FailingSelects &operator=(const FailingSelects &) = delete;

private:
    static int authorize(void *self, int action, const char *, const char *, const char *, const char *);
    db::Connection &m_conn;
    int m_allowed;
    int m_seen = 0;
};

}  // namespace raporttest

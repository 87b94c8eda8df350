#pragma once
// A branch database for the transfer tests: a migrated copy with its settings, branches
// and orders written straight into it, and the process-wide state the transfer reads
// (work mode, current period, the date from which sequence numbers are mandatory), put
// back when the test ends. Two of them side by side stand for two installations; use()
// makes one the open database.
#include "platform/value/currency.h"
#include "schema/testing/migrateddb.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class okresBiezacyProps;

namespace transfertest {

// The state the transfer reads, set for a test and restored after it.
class GlobalState {
public:
    GlobalState();
    ~GlobalState();
    GlobalState(const GlobalState &) = delete;
    GlobalState &operator=(const GlobalState &) = delete;
    void setWorkMode(int mode);  // 0: period 2007-03, 1: period 2009-03
    void setNumbersMandatoryFrom(const QDate &d);

private:
    int m_uiVersion;
    std::shared_ptr<okresBiezacyProps> m_okres;
    QDate m_komunikat21;
};

struct Order {
    QString kodOddzialu = QStringLiteral("01");
    QDate data = QDate(2009, 3, 10);
    QString aktywny = QStringLiteral("1");
    QString pesel = QStringLiteral("80010112345");
    QString nazwisko = QStringLiteral("KOWALSKI");
    QString imie = QStringLiteral("JAN");
    QString uprawnienie = QStringLiteral("U");
    QString adrKod, adrUlica, adrMiasto;
    QString rodzaj = QStringLiteral("Z");
    QString nrDokumentu = QStringLiteral("DOK/1");
    QString typ = QStringLiteral("S");  // empty: null
    QString insUser = QStringLiteral("anna");
    QDateTime insData = QDateTime(QDate(2009, 3, 10), QTime(14, 5, 9));
    std::optional<QDate> dataOd = QDate(2009, 3, 9);
    std::optional<QDate> dataZlecenia = QDate(2009, 3, 1);
    QString kodSchorzenia = QStringLiteral("M17");
    std::optional<qint64> lp;  // nullopt: null
    QString kodUmowy = QStringLiteral("UM-2009");
    QString idInstalacji = QStringLiteral("{INST-A}");
    QString idOryg;
};

struct Position {
    QString kod = QStringLiteral("P01");
    int ilosc = 1;
    std::optional<Currency> limit, brutto, refundacja, doplata;  // nullopt: null
    std::optional<QDate> karencja;
    QString okresOd;              // "YYYYMM" or empty
    std::optional<int> dlugosc;   // nullopt: null
    QString umiejscowienie = QStringLiteral("N");
    QString kodSwiadczenia;
    std::optional<qint64> idProdHandl;
};

Currency money(const char *text);

class TransferDb {
public:
    TransferDb();
    TransferDb(const TransferDb &) = delete;
    TransferDb &operator=(const TransferDb &) = delete;

    // Makes this database the open one (Global::gDBConnection and the data folder).
    void use();
    db::Connection &conn() { return *m_conn; }
    QString folder() const { return m_db.path(); }
    QString file(const QString &name) const { return m_db.file(name); }

    void setSettings(const QString &kodKwad, const QString &kodOddzialu, const QString &idInstalacji,
                     const QString &jednOrg = QString(), const QString &komOrg = QString(), int uzywajZakresow = 0);
    void addOddzial(const QString &kod, const QString &nazwa, int lpOd = 0, int lpDo = 0);
    // A contract of the year whose first cell is its default.
    void addUmowa(int idUmowy, int rok, const std::vector<QString> &komorki);
    int addOrder(const Order &o);
    int addPosition(int idWniosku, const Position &p);

    qint64 count(const QString &table);

private:
    schematesting::MigratedDb m_db;
    std::shared_ptr<db::Connection> m_conn;
};

}  // namespace transfertest

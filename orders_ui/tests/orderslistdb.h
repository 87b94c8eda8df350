#pragma once
// What the order list tests share: a migrated branch database with orders written
// straight into it, and the process-wide state a list reads (work mode 0, period
// 2007-03), put back when the test ends.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include "schema/testing/migrateddb.h"
#include <QDate>
#include <QString>
#include <memory>

class okresBiezacyProps;

namespace ordersuitest {

struct Order {
    const char *pesel;
    const char *nazwisko;
    QDate data;
    const char *typ;  // nullptr: null
    const char *rodzaj;
    const char *nrDokumentu;
    const char *aktywny;
    int lp;
    int i, o, b;
};

// The process-wide state the order windows read, work mode 0 and the current period
// 2007-03, for the life of the object; what was there before comes back after it.
class OrderPeriod {
public:
    OrderPeriod();
    ~OrderPeriod();
    OrderPeriod(const OrderPeriod &) = delete;
    OrderPeriod &operator=(const OrderPeriod &) = delete;
    // Work mode 1: period 2009-03.
    void setWorkMode1();

private:
    int m_uiVersion;
    std::shared_ptr<okresBiezacyProps> m_okres;
};

class OrdersListDb {
public:
    OrdersListDb();
    ~OrdersListDb();
    OrdersListDb(const OrdersListDb &) = delete;
    OrdersListDb &operator=(const OrdersListDb &) = delete;

    db::Connection &conn() { return m_db.conn(); }
    // Work mode 1: period 2009-03.
    void setWorkMode1() { m_period.setWorkMode1(); }
    int addOrder(const Order &o);
    int addPosition(int idWniosku, const QString &kod, int ilosc);
    void addRemark(int idPozycji, const QString &waga, const QString &kod, const QString &opis);
    QString aktywny(int id);

private:
    OrderPeriod m_period;
    schematesting::MigratedDb m_db;
};

// An active item of the catalogue with the given code, description, price limit and
// pieces, 70 % refunded over 12 months, of the kind the order dialog takes a new position
// from; empty when saved, else why not.
QString addCatalogueItem(const QString &kod, const QString &opis, Currency limit, Decimal iloscSztuk);

}  // namespace ordersuitest

#pragma once
// What the order model tests share: the process-wide state an order reads (settings
// dates, work mode, current period, installation), put back when the test ends, and a
// migrated branch database with a logged-in user.
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "schema/testing/migrateddb.h"
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class okresBiezacyProps;

namespace ordersmodeltest {

class GlobalState {
public:
    // Period 2009-03, work mode 1, the settings dates unset, installation "INST-1".
    GlobalState();
    ~GlobalState();
    GlobalState(const GlobalState &) = delete;
    GlobalState &operator=(const GlobalState &) = delete;

    void setPeriod(int rok, int miesiac);

private:
    QDate m_nowy, m_komunikat21, m_qrtek;
    QString m_idInstalacji;
    int m_uiVersion;
    std::shared_ptr<okresBiezacyProps> m_okres;
};

class OrdersDb {
public:
    OrdersDb();
    db::Connection &conn() { return m_db.conn(); }
    schematesting::MigratedDb &db() { return m_db; }

    // The settings row (made through the settings when missing) with these values.
    void setSettings(const QString &kodOddzialu, int uzywajZakresow = 0, int lpOd = 0, int lpDo = 0,
                     int genDwaRozlicz = 0, int genOsob = 0, int uwzgRodzSpr = 0);
    // A branch of the program's own table with its number range.
    void addOddzial(const QString &kod, int lpOd, int lpDo);
    // A contract of the year with its supplier-branch cells; the first cell is the default.
    // Each cell: code, number range (0 0: none).
    struct Komorka {
        const char *kod;
        int lpOd, lpDo;
    };
    void addUmowa(int idUmowy, const QString &kodUmowy, int rok, const std::vector<Komorka> &komorki);
    // A catalogue item, so the export list can join positions to it.
    void addItem(const QString &kod, const QString &opis);
    // A settlement report header; its id.
    int addRaport(const QString &rok, const QString &miesiac, const QString &rozliczTyp);
    // A report position made from the order (idPozKoryg 0) or a correction of another.
    int addRaportPozycja(int raportId, int idWniosek, int idPozKoryg = 0);

private:
    GlobalState m_state;
    schematesting::MigratedDb m_db;
};

Currency money(const char *text);

// A position with the given item, quantity and amounts.
std::unique_ptr<wniosekPozycjaProps> pozycja(const QString &kod, int ilosc, const char *brutto,
                                             const char *refundacja);

// A complete order ready to save: patient, dates, kind, type, branch, contract code.
std::unique_ptr<wniosekProps> order(const QDate &data, const QString &pesel = QStringLiteral("44051401359"));

}  // namespace ordersmodeltest

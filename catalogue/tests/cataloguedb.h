#pragma once
// A copy of the migrated branch database (schematesting::MigratedDb) in work mode 0.
// Rows of the catalogue, of a contract and of stored orders are written behind the
// code's back.
#include "schema/testing/migrateddb.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <ostream>

namespace cataloguetest {

class CatalogueDb : public schematesting::MigratedDb {
public:
    CatalogueDb();

    struct Item {
        QString kod;
        QString opis{};
        QString rodzaj = QStringLiteral("0");
        QString aktywny = QStringLiteral("1");
        QString limitCeny = QStringLiteral("0");  // decimal text; "0" is stored as null
        QString iloscSztuk = QStringLiteral("0");
        QString kodWGRozp{};
        QString kodSwiadczenia{};
    };
    // A catalogue row; its Id.
    std::int32_t addItem(const Item &i);

    // A contract item and its period rows.
    struct Okres {
        QDate od;
        QDate doDnia;  // invalid: no end stored
        QString limitCenowy;
        QString limitIlosciowy;
        int refundacja = 0;
        int liczbaOkresow = 0;
        QString rodzajOkresu;  // empty: null
        QString limitJednostkowy;
    };
    void addContractItem(int idUmowy, int idSrodek, const QString &kod, const QString &nazwa,
                         const QString &podstawa = QStringLiteral("Z"), int wymaganeUmiejscowienie = 1);
    void addContractPeriod(int idSrodek, int idUmowy, const Okres &o);

    // A stored order with one position per call of addPosition; its Id.
    std::int32_t addOrder(const QString &pesel, const QString &zlecNumer, const QDate &data,
                          const QString &aktywny = QStringLiteral("1"));
    void addPosition(std::int32_t idWniosku, const QString &kod, int ilosc, const QDate &karencja,
                     const QString &umiejscowienie = QStringLiteral("N"), const QString &okresOd = QString(),
                     int okresDlugosc = 0);

    // The payer branch and the price-limit switch of the settings row.
    void setSettings(int oddzialJuv, int wyzLimCenNaPodstOkrZaop = 0);

    // The count of catalogue rows, and one column of the row with the code (its text form).
    int items();
    QString column(const QString &kod, const QString &column);
};

}  // namespace cataloguetest

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

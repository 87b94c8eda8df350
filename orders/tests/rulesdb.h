#pragma once
// A migrated branch database for the order rules: catalogue items, a branch, a patient,
// settings and stored orders made in a few lines, and orders in memory with their
// positions. The process-wide dates and work mode are set for each test and put back.
#include "orders/wniosekprops.h"
#include "schema/testing/migrateddbtest.h"
#include "settings/ustawieniaprops.h"
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orderstest {

struct Item {
    QString kod = {};
    QString limitCeny = QStringLiteral("100");
    QString refundacja = QStringLiteral("70");
    QString iloscSztuk = QStringLiteral("1");
    int okres = 1;
    QString jednostka = QStringLiteral("M");
    bool cenaJednostkowa = false;
    bool comiesieczne = false;
    bool wymaganeUmiejscowienie = false;
    QString typ = QStringLiteral("S");
    QString kodSwiadczenia = QStringLiteral("KS1");
};

struct Poz {
    QString kod = {};
    int ilosc = 1;
    QString brutto = QStringLiteral("100");
    QString refundacja = QStringLiteral("70");
    QString typ = QStringLiteral("S");
    QString strona = QStringLiteral("N");
    QString od = {};                      // "YYYYMM" or "" for no supply period
    std::optional<int> dlugosc = {};      // months
    QString kodSwiadczenia = QStringLiteral("KS1");
    qint64 idProdHandl = 1;
    std::optional<QDate> karencja = {};
};

// A stored order for the existence checks and the supply history.
struct Stored {
    QString pesel = QStringLiteral("44051401458");
    QString nr = QStringLiteral("NR-1");
    QString rodzaj = QStringLiteral("Z");
    QDateTime data = QDateTime(QDate(2009, 5, 10), QTime(0, 0));
    QString aktywny = QStringLiteral("1");
    qint64 lp = 0;
    QString kodOddzialu = QStringLiteral("F1");
    QString typ = QStringLiteral("S");
    QString idOryg = {};
    int idRaport = 0;
    std::vector<Poz> pozycje = {};
};

Currency kwota(const QString &text);

class RulesDb : public schematesting::MigratedDbTest {
public:
    void SetUp() override;
    void TearDown() override;

    static const QString kPesel;
    static const QDate kData;

    void addItem(const Item &item);
    void addBranch(const QString &kod, qint64 lpOd = 0, qint64 lpDo = 0);
    int addStored(const Stored &s);
    void settings(const std::function<void(ustawieniaProps &)> &change);
    // A disease code the migrated dictionary holds.
    QString kodSchorzenia();

    // A new confirmed supply order of kData for the registered patient at branch F1.
    std::unique_ptr<wniosekProps> order(const std::vector<Poz> &pozycje = {});
    static void setPozycje(wniosekProps &props, const std::vector<Poz> &pozycje);
    // The values of one column of the order's positions, as display texts.
    static QStringList column(const wniosekProps &props, const char *field);

private:
    QDate m_nowy, m_komunikat21;
    int m_uiVersion = 0;
};

}  // namespace orderstest

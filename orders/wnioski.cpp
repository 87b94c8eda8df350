/*
 * Implements the order lists. Each loading and checking method hands its arguments straight to
 * WnioskiPersist, so the SQL and its error messages live there. Filter works only on a list that
 * is already loaded. It reads the search text as a date, or failing that as an amount, and builds
 * one row predicate from those readings; the remark flags then add a second predicate.
 */
#include "orders/wnioski.h"
#include "orders/wnioskipersist.h"
#include "platform/core/reasons.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <QLocale>
#include <exception>

bool wnioski::Load(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski, QString &strMsg,
                   const QString &Pesel, bool showUsuniete, const QString &typZelecenia, const QString &Rodzaj)
{
    return WnioskiPersist::Load(DataOd, DataDo, rsWnioski, strMsg, Pesel, showUsuniete, typZelecenia, Rodzaj);
}

bool wnioski::Load2Excel(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski,
                         QString &strMsg)
{
    return WnioskiPersist::Load2Excel(DataOd, DataDo, rsWnioski, strMsg);
}

bool wnioski::LoadByPesel(const QString &Pesel, std::optional<Recordset> &rsWnioski, QString &strMsg)
{
    return WnioskiPersist::LoadByPesel(Pesel, rsWnioski, strMsg);
}

bool wnioski::LoadByKodOddzial(const QString &kodOddzial, std::optional<Recordset> &rsWnioski, QString &strMsg)
{
    return WnioskiPersist::LoadByKodOddzial(kodOddzial, rsWnioski, strMsg);
}

bool wnioski::UpdateKodOddzial(const QString &kodOddzial, QString &strMsg)
{
    return WnioskiPersist::UpdateKodOddzial(kodOddzial, strMsg);
}

bool wnioski::ExistWnioskiWithEmptyTypZlec(const QDate &DataOd, const QDate &DataDo)
{
    return WnioskiPersist::ExistWnioskiWithEmptyTypZlec(DataOd, DataDo);
}

bool wnioski::ExistWnioskiWithUwagami(const QDate &DataOd, const QDate &DataDo, const QString &rozliczTyp)
{
    return WnioskiPersist::ExistWnioskiWithUwagami(DataOd, DataDo, rozliczTyp);
}

namespace {
// The search text as a date under the Polish regional settings (or in the stored form).
std::optional<QDate> asDate(const QString &t)
{
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    // The formats are tried in order and the first that gives a valid date wins; a text that fits
    // none is not a date.
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), pl.dateFormat(QLocale::ShortFormat),
                                  QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// The search text as an amount: a decimal comma or point, no grouping.
std::optional<Decimal> asNumber(const QString &t)
{
    QString s = t;
    // Spaces and non-breaking spaces are dropped and only the first comma becomes a point, so "1
    // 250,50" reads as 1250.50.
    s.remove(QChar(0xa0)).remove(QLatin1Char(' '));
    const int comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    return Decimal::parse(s);
}

// A null or non-numeric cell never equals the searched amount.
bool equalsNumber(const Value &v, const Decimal &x)
{
    const auto d = v.toDecimal();
    return d && *d == x;
}
}  // namespace

void wnioski::Filter(std::optional<Recordset> &rsWnioski, const QString &search, const std::array<QString, 3> &wagi)
{
    // An exception inside, such as the copy failure below, ends the filtering and goes to
    // Functions::Logged under the owner "wnioski".
    Functions::Logged(QStringLiteral("wnioski"), "Filter", [&] {
        if (!rsWnioski)
            return;
        // Any earlier search is dropped first, so each call filters the rows the set holds
        // unfiltered.
        rsWnioski->clearFilter();
        const QString t = search.trimmed();
        const bool text = !t.isEmpty();
        if (text) {
            const auto date = asDate(t);
            // A text read as a date is not also tried as an amount; the text columns are searched
            // in both cases.
            const auto number = date ? std::nullopt : asNumber(t);
            // The predicate captures its inputs by value because the recordset keeps it after this
            // call returns.
            rsWnioski->setFilter([t, date, number](const Recordset::RowView &row) {
                for (const char *column : {"Pesel", "Nazwisko", "Imie", "NrDokumentu", "Rodzaj"}) {
                    if (Functions::NzStr(row[QString::fromLatin1(column)]).contains(t, Qt::CaseInsensitive))
                        return true;
                }
                if (date) {
                    const Value d = row[QStringLiteral("Data")];
                    // Data must hold a date whose time is exactly midnight; a non-date cell or one
                    // with a time of day never matches.
                    return d.kind() == Value::Kind::Date && d.dateTime() == QDateTime(*date, QTime(0, 0, 0));
                }
                if (number) {
                    for (const char *column : {"Refundacja", "Doplata", "Brutto", "LpWniosku"}) {
                        if (equalsNumber(row[QString::fromLatin1(column)], *number))
                            return true;
                    }
                }
                return false;
            });
        }
        std::vector<QString> flags;
        const char *names[] = {"I", "O", "B"};
        // Index 0 of wagi switches on column I, 1 column O and 2 column B; any non-empty text
        // counts, whatever it says.
        for (int i = 0; i < 3; ++i) {
            if (!wagi[std::size_t(i)].isEmpty())
                flags.push_back(QString::fromLatin1(names[i]));
        }
        // With no flags, the text filter, if any, is the final result.
        if (flags.empty())
            return;
        if (text) {
            // The copy holds only the rows that passed the text filter, so the flag filter set
            // below narrows those rather than the whole list.
            auto copy = Functions::CopyRecordset(*rsWnioski);
            if (!copy)
                throw reasons::Failure(QStringLiteral("Nie udało się skopiować listy wniosków."));
            rsWnioski = std::move(copy);
        }
        rsWnioski->setFilter([flags](const Recordset::RowView &row) {
            for (const QString &flag : flags) {
                // A flag is on only when its column reads as the whole number 1; null or other
                // values count as off.
                if (row[flag].toInt64().value_or(0) == 1)
                    return true;
            }
            return false;
        });
    });
}

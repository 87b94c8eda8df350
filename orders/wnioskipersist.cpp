/*
 * Builds and runs the SQL behind the order lists on the shared connection. Each call runs inside
 * PersistSupport::guarded, so a failure is logged under kOwner with the operation name and, for
 * the lists, turned into the message in strMsg. Load assembles its Where clause step by step,
 * appending each placeholder together with its bound value. The two existence checks go through
 * count, which drops the error text and answers false on failure.
 */
#include "orders/wnioskipersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <vector>

namespace {
const QString kOwner = QStringLiteral("WnioskiPersist");

// The existence checks bind whole-day bounds, from midnight of DataOd to 23:59:59 of DataDo, so
// orders stamped with a time on the last day still fall in the range.
Value dayStart(const QDate &d)
{
    return QDateTime(d, QTime(0, 0, 0));
}

Value dayEnd(const QDate &d)
{
    return QDateTime(d, QTime(23, 59, 59));
}

// A kind or type condition: nothing for the empty code, "undetermined" for "NULL".
void addCode(QString &sql, std::vector<Value> &binds, const QString &code, const char *column)
{
    const QString c = code.trimmed();
    // An empty or blank code adds no condition.
    if (c.isEmpty())
        return;
    const QString col = QString::fromLatin1(column);
    if (c == QLatin1String("NULL")) {
        // The column name is spliced into the SQL text, so only fixed names are passed. The
        // literal "NULL" selects orders whose column is null or empty.
        sql += QStringLiteral(" And (%1 Is Null Or %1 = '')").arg(col);
    } else {
        sql += QStringLiteral(" And %1 = ?").arg(col);
        binds.push_back(c);
    }
}

bool count(const char *operation, const QString &sql, const std::vector<Value> &binds)
{
    // On a failed query found stays false, so an error reads the same as no matching order.
    bool found = false;
    QString ignored;
    PersistSupport::guarded(kOwner, operation, QString(), ignored, [&] {
        found = PersistSupport::number(PersistSupport::connection().scalar(sql, binds)) > Decimal(0);
    });
    return found;
}
}  // namespace

bool WnioskiPersist::Load(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski,
                          QString &strMsg, const QString &Pesel, bool showUsuniete, const QString &typZelecenia,
                          const QString &Rodzaj)
{
    // Cleared first so a successful load leaves no earlier message behind.
    strMsg.clear();
    return PersistSupport::guarded(
        kOwner, "Load", QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków!"), strMsg, [&] {
            QString sql = QStringLiteral(
                "Select B, O, I, Waga, CASE WHEN Aktywny = '0' THEN 'X' ELSE '' END As Aktywny, "
                "Id, Uprawnienie, Pesel, Nazwisko, Imie, Data, KodOddzialu, AdrKod As KodPocztowy, "
                "AdrUlica As Ulica, AdrMiasto As Miasto, ZlecRodzaj As Rodzaj, ZlecNumer As NrDokumentu, "
                "RazemIlosc As Ilosc, RazemBrutto As Brutto, RazemRefundacja As Refundacja, "
                "RazemDoplata As Doplata, ZlecTyp, "
                "CASE WHEN ZlecTyp = 'S' THEN 'Zaopatrzenie' WHEN ZlecTyp = 'N' THEN 'Naprawa' ELSE '' END "
                "As TypZlecenia, InsUser, InsData, DataOd, KodSchorzenia, DataZlecenia, LpWniosku, IdInstalacji, "
                "KodUmowy From T_WNIOSKI Where Data Between ? And ?");
            // Load binds plain dates, unlike the existence checks. The binds must follow the order
            // of the question marks, which the appends below keep.
            std::vector<Value> binds = {Value(DataOd), Value(DataDo)};
            if (!showUsuniete)
                sql += QStringLiteral(" And Aktywny = '1'");
            addCode(sql, binds, typZelecenia, "ZlecTyp");
            addCode(sql, binds, Rodzaj, "ZlecRodzaj");
            // The PESEL is compared trimmed; a blank one adds no condition.
            if (!Pesel.trimmed().isEmpty()) {
                sql += QStringLiteral(" And Pesel = ?");
                binds.push_back(Pesel.trimmed());
            }
            // substr(Data, 1, 7) takes the year-and-month prefix of Data, so orders are grouped by
            // month before LpWniosku and Id order them within it.
            sql += QStringLiteral(" Order By substr(Data, 1, 7), LpWniosku, Id");
            rsWnioski = PersistSupport::connection().query(sql, binds);
        });
}

bool WnioskiPersist::Load2Excel(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski,
                                QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        kOwner, "Load2Excel", QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków!"), strMsg, [&] {
            // Distinct collapses rows that repeat every selected column. The Left Join keeps
            // positions whose code the catalogue lacks, with OPIS null.
            rsWnioski = PersistSupport::connection().query(
                QStringLiteral(
                    "Select Distinct W.ZlecNumer, W.Pesel, W.Imie, W.Nazwisko, W.AdrKod, W.AdrMiasto, W.AdrUlica, "
                    "W.DataOd, W.Data, W.DataZlecenia, W.KodSchorzenia, W.KodOddzialu, W.ZlecRodzaj, W.ZlecTyp, "
                    "WP.Kod, P.Opis As OPIS, WP.KodSwiadczenia, WP.Ilosc, WP.Brutto, WP.Refundacja, WP.Doplata, "
                    "WP.Umiejscowienie, WP.OkresVivediziradeOd, WP.OkresVivediziradeDlugosc, WP.Karencja, "
                    "W.LpWniosku, W.KodUmowy "
                    "From (T_WNIOSKI W Inner Join T_WNIOSKI_POZYCJE WP On W.Id = WP.IdWniosku) "
                    "Left Join T_PRZEDMIOTY P On WP.Kod = P.Kod COLLATE CODE "
                    "Where (W.Data Between ? And ?) And W.Aktywny = '1' Order By W.Data"),
                {Value(DataOd), Value(DataDo)});
        });
}

bool WnioskiPersist::LoadByPesel(const QString &Pesel, std::optional<Recordset> &rsWnioski, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        kOwner, "LoadByPesel", QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków dla pacjenta!"),
        strMsg, [&] {
            // StrOrNull turns an empty PESEL into null, and Pesel = null matches no row in SQL, so
            // an empty PESEL gives an empty list.
            rsWnioski = PersistSupport::connection().query(QStringLiteral("Select Id From T_WNIOSKI Where Pesel = ?"),
                                                           {Functions::StrOrNull(Value(Pesel))});
        });
}

bool WnioskiPersist::LoadByKodOddzial(const QString &kodOddzial, std::optional<Recordset> &rsWnioski,
                                      QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        kOwner, "LoadByKodOddzial", QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków dla filii!"),
        strMsg, [&] {
            rsWnioski = PersistSupport::connection().query(
                QStringLiteral("Select Id From T_WNIOSKI Where KodOddzialu = ? COLLATE CODE"),
                {Functions::StrOrNull(Value(kodOddzial))});
        });
}

bool WnioskiPersist::UpdateKodOddzial(const QString &kodOddzial, QString &strMsg)
{
    strMsg.clear();
    const Value kod = Functions::StrOrNull(Value(kodOddzial));
    // Returning true skips the Update entirely, so orders without a code stay without one.
    if (kod.isNull())
        return true;  // nothing to fill in with
    // The code goes through PersistSupport::text with width 15, the KodOddzialu width in
    // wniosekWidths.
    const bool ok = PersistSupport::guarded(kOwner, "UpdateKodOddzial", QString(), strMsg, [&] {
        PersistSupport::connection().execute(
            QStringLiteral("Update T_WNIOSKI Set KodOddzialu = ? Where KodOddzialu Is Null Or trim(KodOddzialu) = ''"),
            {PersistSupport::text(kod.text(), 15, "KodOddzialu", false)});
    });
    // Only a failure's message is wrapped in square brackets.
    if (!ok)
        strMsg = QStringLiteral("[") + strMsg + QStringLiteral("]");
    return ok;
}

bool WnioskiPersist::ExistWnioskiWithEmptyTypZlec(const QDate &DataOd, const QDate &DataDo)
{
    // There is no Aktywny condition, so deleted orders count too. A ZlecTyp that is null or empty
    // counts as undetermined.
    return count("ExistWnioskiWithEmptyTypZlec",
                 QStringLiteral("Select Count(*) From T_WNIOSKI Where (Data Between ? And ?) "
                                "And coalesce(ZlecTyp, '') = ''"),
                 {dayStart(DataOd), dayEnd(DataDo)});
}

bool WnioskiPersist::ExistWnioskiWithUwagami(const QDate &DataOd, const QDate &DataDo, const QString &rozliczTyp)
{
    // The inner join keeps only orders with a row in T_WNIOSEK_POTWIERDZENIE, so a count above
    // zero means some order of the range has one.
    QString sql = QStringLiteral("Select Count(*) From T_WNIOSKI W Inner Join T_WNIOSEK_POTWIERDZENIE WP "
                                 "On W.Id = WP.IdWniosek Where (W.Data Between ? And ?)");
    // Any other rozliczTyp, including empty, adds no condition. For "NZ", W.ZlecTyp <> 'N' is not
    // true for a null ZlecTyp in SQL, so orders of undetermined type are left out as well.
    if (rozliczTyp == QLatin1String("S"))
        sql += QStringLiteral(" And W.ZlecTyp = 'S'");
    else if (rozliczTyp == QLatin1String("N"))
        sql += QStringLiteral(" And W.ZlecTyp = 'N'");
    else if (rozliczTyp == QLatin1String("Z"))
        sql += QStringLiteral(" And W.ZlecRodzaj = 'Z'");
    else if (rozliczTyp == QLatin1String("K"))
        sql += QStringLiteral(" And W.ZlecRodzaj = 'K'");
    else if (rozliczTyp == QLatin1String("NZ"))
        sql += QStringLiteral(" And W.ZlecTyp <> 'N' And W.ZlecRodzaj = 'Z'");
    return count("ExistWnioskiWithUwagami", sql, {dayStart(DataOd), dayEnd(DataDo)});
}

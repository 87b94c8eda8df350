// The report listings: a ";"-separated text file and an .xlsx workbook.
#include "platform/core/atomicfile.h"
#include "platform/core/cp1250.h"
#include "platform/core/csvcell.h"
#include "platform/core/reasons.h"
#include "platform/xlsx/xlsxworkbook.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settlements/rozliczeniepersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QCoreApplication>
#include <QLocale>
#include <array>
#include <exception>
#include <stdexcept>

namespace {

// Location name under which listing failures are logged.
const QString kOwner = QStringLiteral("RozliczeniaEksport");
const QString kCrLf = QStringLiteral("\r\n");

// Emits EndProgressBar from its destructor, so every exit of the listing members ends the
// progress, including a failed load and a caught exception.
class EndOfProgress {
public:
    explicit EndOfProgress(RozliczeniaEksport &e) : m_e(e) {}
    ~EndOfProgress() { emit m_e.EndProgressBar(); }
    EndOfProgress(const EndOfProgress &) = delete;
    EndOfProgress &operator=(const EndOfProgress &) = delete;

private:
    RozliczeniaEksport &m_e;
};

// Called while the failure is handled.
QString failure(const char *location)
{
    const reasons::Told told = reasons::caught();
    Functions::LogMsg(told.logText, Functions::Location(kOwner, QString::fromLatin1(location)));
    return QStringLiteral("Wystąpił błąd podczas eksportu!") + kCrLf + QLatin1Char('[') + told.reason
        + QLatin1Char(']');
}

// One listing row: four texts and five numbers rounded to grosze.
struct Wiersz {
    std::array<QString, 4> teksty;
    std::array<Decimal, 5> liczby;
};

// Reads one listing row by column name; the five numbers feed the last five titles in order.
Wiersz wiersz(const Recordset &rs)
{
    Wiersz w;
    w.teksty = {Functions::NzStr(rs.value(QStringLiteral("Nrwniosku"))),
                Functions::NzStr(rs.value(QStringLiteral("Pesel"))),
                Functions::NzStr(rs.value(QStringLiteral("Nazwisko"))),
                Functions::NzStr(rs.value(QStringLiteral("KodSrodka")))};
    const char *liczby[] = {"Ilosc", "LimitCenowy", "Brutto", "Refundacja", "Doplata"};
    for (int i = 0; i < 5; ++i)
        w.liczby[std::size_t(i)] = PersistSupport::number(rs.value(QString::fromLatin1(liczby[i]))).rounded(2);
    return w;
}

bool load(RozliczeniaEksport &e, std::int32_t id, const QString &rodzaj, int sortBy, std::optional<Recordset> &rs,
          QString &msg)
{
    if (!RozliczeniePersist().Load2Excel(id, rodzaj, sortBy, rs, msg))
        return false;
    // An absent set becomes an empty one, so the callers can loop and count without checking.
    if (!rs)
        rs = Recordset();
    // The count is signalled before any row is written.
    emit e.InitProgresBar(rs->recordCount());
    return true;
}

}  // namespace

QStringList RozliczeniaEksport::TytulyCSV()
{
    return {QStringLiteral("Nr ewidencyjny zlecenia/naprawy"),
            QStringLiteral("PESEL"),
            QStringLiteral("Imię i nazwisko"),
            QStringLiteral("Kod vivedizirade/naprawy"),
            QStringLiteral("Liczba sztuk"),
            QStringLiteral("Limit cenowy vivedizirade/naprawy"),
            QStringLiteral("Rzeczywista wartość vivedizirade/naprawy"),
            QStringLiteral("Kwota refundacji"),
            QStringLiteral("Dopłata świadczeniobiorcy")};
}

QStringList RozliczeniaEksport::TytulyXLS()
{
    QStringList t = TytulyCSV();
    for (const int i : {3, 5, 6})
        t[i].replace(QStringLiteral("/naprawy"), QStringLiteral("/ naprawy"));
    return t;
}

bool RozliczeniaEksport::Eksport2CSV(std::int32_t idRozliczenie, const QString &rodzajWysylki, int sortBy,
                                     const QString &fileName, QString &msg)
{
    msg.clear();
    EndOfProgress end(*this);
    std::optional<Recordset> rs;
    if (!load(*this, idRozliczenie, rodzajWysylki, sortBy, rs, msg))
        return false;
    try {
        // The locale's decimal point is used for the numbers, so under a locale whose point is a
        // comma 12.5 is written "12,50".
        const QString separator = QLocale().decimalPoint();
        QString text = TytulyCSV().join(QLatin1Char(';')) + kCrLf;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const Wiersz w = wiersz(*rs);
            QStringList pola;
            for (const QString &t : w.teksty)
                pola << csvCell::pole(t);
            for (const Decimal &d : w.liczby)
                pola << d.toFixed(2, separator.at(0));
            text += pola.join(QLatin1Char(';')) + kCrLf;
            // Keeps the event loop running while the whole text is built in memory.
            QCoreApplication::processEvents();
            emit ChangeProgresBar();
        }
        QString error;
        // The file is written in one step only after every row is formatted; a write error becomes
        // an exception and then a message.
        if (!AtomicFile::write(fileName, cp1250::encode(text), &error))
            throw reasons::Failure(error);
        return true;
    } catch (const std::exception &) {
        msg = failure("Export2CSV");
        return false;
    }
}

bool RozliczeniaEksport::Eksport2XLS(std::int32_t idRozliczenie, const QString &rodzajWysylki, int sortBy,
                                     const QString &fileName, QString &msg)
{
    msg.clear();
    EndOfProgress end(*this);
    std::optional<Recordset> rs;
    if (!load(*this, idRozliczenie, rodzajWysylki, sortBy, rs, msg))
        return false;
    try {
        xlsx::Workbook book(fileName);
        xlsx::Worksheet sheet = book.addWorksheet(QStringLiteral("Rozliczenie"));
        const xlsx::Format *tytul = book.addFormat({.bold = true, .wrap = true, .valign = xlsx::VAlign::Center});
        const xlsx::Format *sztuki = book.addFormat({.numFormat = QStringLiteral("0.00")});
        // Money cells show two decimals with thousands grouping and a currency suffix.
        const xlsx::Format *kwota = book.addFormat({.numFormat = QStringLiteral("#,##0.00\\ \"zł\"")});
        const QStringList tytuly = TytulyXLS();
        const double szerokosci[] = {24, 13, 30, 18, 12, 18, 20, 16, 18};
        for (int c = 0; c < tytuly.size(); ++c) {
            // Column 4 (the quantity) gets the two-decimal format, columns 5–8 the money format,
            // and the four text columns no format.
            sheet.setColumnWidth(c, c, szerokosci[c], c == 4 ? sztuki : c > 4 ? kwota : nullptr);
            sheet.writeString(0, c, tytuly[c], tytul);
        }
        int row = 1;
        // row is the zero-based sheet row; row 0 holds the titles.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++row) {
            const Wiersz w = wiersz(*rs);
            for (int c = 0; c < 4; ++c)
                sheet.writeString(row, c, w.teksty[std::size_t(c)]);
            for (int c = 0; c < 5; ++c)
                sheet.writeNumber(row, 4 + c, w.liczby[std::size_t(c)].toDouble(), c == 0 ? sztuki : kwota);
            QCoreApplication::processEvents();
            emit ChangeProgresBar();
        }
        // row is still 1 only when the loop wrote nothing.
        if (row == 1) {
            // No positions: the marker row stays under the titles, as readers of the
            // listing expect it.
            sheet.writeString(1, 0, QStringLiteral("FORUPDATE"));
            for (int c = 1; c < 4; ++c)
                sheet.writeBlank(1, c);
            for (int c = 4; c < 9; ++c)
                sheet.writeNumber(1, c, 0, c == 4 ? sztuki : kwota);
            row = 2;
        }
        // Example: three positions leave row at 4, so the name covers $A$1:$I$4, the titles plus
        // three data rows; an empty report covers $A$1:$I$2 with the marker row.
        book.defineName(QStringLiteral("Rozliczenie"), QStringLiteral("=Rozliczenie!$A$1:$I$%1").arg(row));
        // The workbook reaches the disk only at commit, so any earlier throw leaves no file
        // written.
        book.commit();
        return true;
    } catch (const std::exception &) {
        msg = failure("Export2XLS");
        return false;
    }
}

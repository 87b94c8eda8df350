// The orders listings: a ";"-separated text file and an .xlsx workbook.
#include "catalogue/srodek.h"
#include "contracts/umowactr.h"
#include "orders/wnioskipersist.h"
#include "orders_transfer/transfersupport.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskilista.h"
#include "platform/core/atomicfile.h"
#include "platform/core/cp1250.h"
#include "platform/core/reasons.h"
#include "platform/xlsx/xlsxworkbook.h"
#include "shell/functions.h"
#include <QFileInfo>
#include <exception>
#include <map>
#include <tuple>

namespace {

// Owner name under which failures are logged.
const QString kOwner = QStringLiteral("wnioskiEksport");
// Also used by the listings, which load every branch, so it is shown whenever the period has no
// rows.
const QString kBrakWnioskow = QStringLiteral("W zadanym okresie dla wybranej filii nie ma wniosków do eksportu!");

// The item description of a listed position: the catalogue's when the catalogue has the
// code, otherwise that of the contract item valid on the order's date, the one the order
// window shows. Looked up once per code, contract and day.
class Opisy {
public:
    // A non-null catalogue description is returned at once. Only otherwise does the contract
    // lookup run, and its result, an empty one included, is cached.
    QString opis(const Recordset &rs)
    {
        const Value katalog = rs.value(QStringLiteral("OPIS"));
        if (!katalog.isNull())
            return Functions::NzStr(katalog);
        const QString kod = Functions::NzStr(rs.value(QStringLiteral("Kod")));
        const QString kodUmowy = Functions::NzStr(rs.value(QStringLiteral("KodUmowy")));
        // A missing or non-date value gives an invalid day, which still forms a cache key.
        const Value data = Functions::DateOrNull(rs.value(QStringLiteral("Data")));
        const QDate dzien = data.kind() == Value::Kind::Date ? data.dateTime().date() : QDate();
        // The code is upper-cased so that "p01" and "P01" share one entry; the contract code and
        // the day are used as they are.
        const auto key = std::make_tuple(kod.toUpper(), kodUmowy, dzien);
        const auto found = m_znane.find(key);
        if (found != m_znane.end())
            return found->second;
        QString msg;
        srodekProps item;
        item.setKod(kod);
        // Finds the contract valid for that code and day; the lookup's message is not shown.
        item.setidUmowa(umowaCtr::GetUmowaIdWniosku(kodUmowy, dzien, msg));
        item.setdataWydania(dzien);
        // No contract, or no contract item for that day: the position keeps an empty name.
        const QString opis = item.idUmowa() != 0 && srodek::Load(item, msg) && item.id() != 0 ? item.Opis() : QString();
        m_znane.emplace(key, opis);
        return opis;
    }

private:
    // Lives for one listing only, so each listing looks codes up afresh.
    std::map<std::tuple<QString, QString, QDate>, QString> m_znane;
};

// Called while the failure is handled.
QString failure(const char *location)
{
    // reasons::caught reads the exception being handled, so failure is called only from a catch
    // block. The full text goes to the log; the user gets the short reason.
    const reasons::Told told = reasons::caught();
    Functions::LogMsg(told.logText, Functions::Location(kOwner, QString::fromLatin1(location)));
    return transfer::withReason(QStringLiteral("Wystąpił błąd podczas eksportu!"), told.reason);
}

}  // namespace

bool wnioskiEksport::Eksport2CSV(const QDate &DataOd, const QDate &DataDo, const QString &fileName, QString &msg)
{
    msg.clear();
    // Emits EndProgressBar when the method returns, the early returns below included.
    transfer::EndOfProgress end([this] { emit EndProgressBar(); });
    std::optional<Recordset> rs;
    if (!WnioskiPersist::Load2Excel(DataOd, DataDo, rs, msg))
        return false;
    // A load that succeeds but finds no rows is reported with kBrakWnioskow.
    if (!rs || rs->isEmpty()) {
        msg = kBrakWnioskow;
        return false;
    }
    // Set before the loop so that each step matches one record.
    emit InitProgresBar(rs->recordCount());
    try {
        QStringList titles;
        for (const QString &t : wnioskiLista::Tytuly())
            titles << t;
        // The header line has no trailing separator, while every data value is followed by ";", so
        // data lines end in ";".
        QByteArray bytes = cp1250::encode(titles.join(QLatin1Char(';')) + transfer::CrLf);
        Opisy opisy;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            // Zbuduj builds both the text values and the typed sheet values; only the text ones
            // are used here.
            const wnioskiLista::Wiersz w = wnioskiLista::Zbuduj(*rs, opisy.opis(*rs));
            QString line;
            for (const QString &v : w.csv)
                line += v + QLatin1Char(';');
            bytes += cp1250::encode(line + transfer::CrLf);
            step();
        }
        // Written beside the target and renamed over it: a failure leaves an existing file
        // as it was.
        QString reason;
        // The failure is thrown so that the same catch logs it and turns it into msg.
        if (!AtomicFile::write(fileName, bytes, &reason))
            throw reasons::Failure(reason);
        return true;
    } catch (const std::exception &) {
        msg = failure("Export2CSV");
        return false;
    }
}

namespace {

// Column widths in characters, A to X.
const double kSzerokosci[wnioskiLista::Kolumny] = {17.4, 21.0, 13.9, 17.9, 18.3, 42.9, 13.6, 12.6,
                                                   11.6, 12.7, 15.3, 18.3, 20.0, 18.1, 83.3, 17.1,
                                                   12.3, 17.9, 18.7, 18.4, 18.6, 18.1, 16.7, 15.7};

}  // namespace

bool wnioskiEksport::Eksport2XLS(const QDate &DataOd, const QDate &DataDo, const QString &fileName, QString &msg)
{
    msg.clear();
    transfer::EndOfProgress end([this] { emit EndProgressBar(); });
    std::optional<Recordset> rs;
    if (!WnioskiPersist::Load2Excel(DataOd, DataDo, rs, msg))
        return false;
    if (!rs || rs->isEmpty()) {
        msg = kBrakWnioskow;
        return false;
    }
    emit InitProgresBar(rs->recordCount());
    try {
        // The workbook is finished by commit at the end; exceptions on the way go to the catch
        // below.
        xlsx::Workbook book(fileName);
        xlsx::Worksheet sheet = book.addWorksheet(QStringLiteral("Wnioski"));
        const QString font = QStringLiteral("MS Sans Serif");
        // Every format shares the font and size; spec varies only the rest.
        auto spec = [&](xlsx::FormatSpec s) {
            s.fontName = font;
            s.fontSize = 10;
            return book.addFormat(s);
        };
        const xlsx::Format *zwykly = spec({});
        const xlsx::Format *tytul = spec({.wrap = true, .valign = xlsx::VAlign::Center});
        const xlsx::Format *liczba = spec({.numFormat = QStringLiteral("0")});
        // Built-in number format 14 is the spreadsheet's short date format.
        const xlsx::Format *data = spec({.builtinNumFormat = 14});
        const xlsx::Format *kwota = spec({.numFormat = QStringLiteral("#,##0.00\\ \"zł\"")});
        const xlsx::Format *okres = spec({.align = xlsx::HAlign::Right});

        for (int c = 0; c < wnioskiLista::Kolumny; ++c)
            sheet.setColumnWidth(c, c, kSzerokosci[c]);
        // The taller first row holds the wrapped, vertically centred titles.
        sheet.setRowHeight(0, 40.5);
        for (int c = 0; c < wnioskiLista::Kolumny; ++c)
            sheet.writeString(0, c, wnioskiLista::Tytuly()[std::size_t(c)], tytul);

        // Picks the format by column: 1 whole number, 6 to 8 and 23 dates, 17 to 19 amounts, 21
        // and 22 right-aligned. Each cell of the column gets it, whatever the value's kind.
        auto formatOf = [&](int c) -> const xlsx::Format * {
            switch (c) {
            case 1: return liczba;
            case 6: case 7: case 8: case 23: return data;
            case 17: case 18: case 19: return kwota;
            case 21: case 22: return okres;
            default: return zwykly;
            }
        };
        int row = 1;
        Opisy opisy;
        // row starts at 1, below the titles, and moves on with each record.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++row) {
            const wnioskiLista::Wiersz w = wnioskiLista::Zbuduj(*rs, opisy.opis(*rs));
            for (int c = 0; c < wnioskiLista::Kolumny; ++c) {
                const Value &v = w.arkusz[std::size_t(c)];
                const xlsx::Format *f = formatOf(c);
                // The cell type follows the value's kind, not the column; any other kind, null
                // included, becomes a formatted blank.
                switch (v.kind()) {
                case Value::Kind::Date: sheet.writeDate(row, c, v.dateTime().date(), f); break;
                case Value::Kind::Decimal: sheet.writeNumber(row, c, v.decimal().toDouble(), f); break;
                case Value::Kind::Text: sheet.writeString(row, c, v.text(), f); break;
                default: sheet.writeBlank(row, c, f); break;
                }
            }
            step();
        }
        // After the loop, row is one past the last 0-based index, which equals the 1-based number
        // of the last row: with three records row is 4, and the name covers A1:X4, titles
        // included.
        book.defineName(QStringLiteral("Wnioski"), QStringLiteral("=Wnioski!$A$1:$X$%1").arg(row));
        book.commit();
        return true;
    } catch (const std::exception &) {
        msg = failure("Export2XLS");
        return false;
    }
}

/*
 * Reads the payer's dictionary XML, checks its header against the branch code held in the
 * settings, and imports each przedmiot element into the catalogue inside one transaction.
 * CheckXMLHead parses and validates the file and keeps the document with its absolute path in
 * m_parsed. ImportXML reuses that document when the path matches and parses the file again
 * otherwise. Each item is built as a fresh srodekProps by apply and written by store through
 * srodek::Save; the first failure throws and ends the import.
 */
#include "catalogue/srodkiimport.h"
#include "catalogue/cataloguesql.h"
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "platform/core/reasons.h"
#include "platform/xml/xmldocument.h"
#include "settings/oddzialyjuv.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace {

const QString kOwner = QStringLiteral("SrodkiImport");

void logErr(const char *operation, const QString &reason)
{
    // Logs with code 0 at a location made of kOwner and the operation name.
    Functions::LogErr(0, reason, Functions::Location(kOwner, QLatin1String(operation)));
}

QString nz(const QString &v)
{
    return Functions::NzStr(Value(v));
}

Decimal number(const QString &v)
{
    return PersistSupport::number(Value(v));
}

// The group code of the payer's item type.
QString grupa(const QString &typ)
{
    // The text is normalised by nz and upper-cased before matching, so "po" gives "0". An unknown
    // type such as "XX" gives the empty text, which setRodzaj then stores.
    const QString t = nz(typ).toUpper();
    if (t == QLatin1String("PO"))
        return QStringLiteral("0");
    if (t == QLatin1String("SP"))
        return QStringLiteral("1");
    if (t == QLatin1String("SO"))
        return QStringLiteral("2");
    if (t == QLatin1String("AS"))
        return QStringLiteral("3");
    return QString();
}

int flag(const QString &v)
{
    // Converts the attribute's "T"/"N" text into the int that the flag setters take.
    return Functions::TNToByte(Value(nz(v)));
}

// Sets the property of every attribute the dictionary defines; the others keep the
// defaults of a new record.
void apply(srodekProps &p, const xml::Node &item)
{
    // Attributes are applied in the order the node lists them, and names not listed here are
    // ignored. An attribute equal to the default, such as aktywny="A" giving "1", does not make
    // the record dirty.
    for (const xml::Node::Attribute &a : item.attributes()) {
        const QString &n = a.localName;
        const QString &v = a.value;
        if (n == QLatin1String("kod"))
            p.setKod(nz(v));
        else if (n == QLatin1String("kod_sw"))
            p.setKodSwiadczenia(nz(v));
        else if (n == QLatin1String("nazwa"))
            p.setOpis(nz(v));
        else if (n == QLatin1String("typ_przedmiotu"))
            p.setRodzaj(grupa(v));
        else if (n == QLatin1String("aktywny"))
            p.setAktywny(v.toUpper() == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("0"));
        else if (n == QLatin1String("zwrot"))
            p.setRefundacja(PersistSupport::money(Value(number(v))));
        else if (n == QLatin1String("limit_cenowy"))
            p.setLimitCeny(PersistSupport::money(Value(number(v))));
        else if (n == QLatin1String("limit_ilosciowy"))
            p.setIloscSztuk(number(v));
        else if (n == QLatin1String("okres"))
            p.setokres(cataloguesql::whole(Value(number(v)), "okres"));
        else if (n == QLatin1String("jednostkowa"))
            p.setCenaJednostkowa(flag(v));
        else if (n == QLatin1String("dokladn_wazn"))
            p.setOkresJednostka(nz(v));
        else if (n == QLatin1String("data_od"))
            p.setDataOd(Functions::StrOrNull(Value(v)));
        else if (n == QLatin1String("comiesieczne"))
            p.setZaopatrzenieComiesieczne(flag(v));
        else if (n == QLatin1String("rodzaj"))
            p.setTyp(nz(v));
        else if (n == QLatin1String("wym_umiejsc"))
            p.setWymaganeUmiejscowienie(flag(v));
        else if (n == QLatin1String("kod_wg_rozp"))
            p.setKodWgRozporzadzenia(nz(v));
    }
}

// Stores one item: over the row with its code, or as a new row. Throws with the
// reason when it cannot be stored.
void store(const xml::Node &item)
{
    // Each item gets a new record, so no value can carry over from the previous item.
    srodekProps p;
    apply(p, item);
    // An item that changed no default carries nothing to store.
    if (!p.IsDirty())
        return;
    // The code is checked only after the dirty test, so an item with no effective attributes is
    // skipped silently rather than rejected.
    if (p.Kod().isEmpty())
        throw reasons::Failure(QStringLiteral("pozycja bez kodu"));
    QString msg;
    if (srodek::ExistKod(p.Kod(), msg))
        p.setid(1);  // update the row with this code
    // A failed save with an empty message gets a generic reason, so the text shown to the user
    // never ends with an empty reason.
    if (!srodek::Save(p, msg))
        throw reasons::Failure(msg.isEmpty() ? QStringLiteral("zapis nie powiódł się") : msg);
}

}  // namespace

std::optional<xml::Document> SrodkiImport::parse(const QString &xmlFile, QString &reason)
{
    // Reads the file's bytes and then parses them from memory. A failure at either step fills
    // reason and yields no document.
    std::optional<QByteArray> bytes = xml::Document::readFile(xmlFile, &reason, xml::MessageSize::Catalogue);
    if (!bytes)
        return std::nullopt;
    return xml::Document::parseMemory(*bytes, &reason, xml::MessageNodes::Catalogue);
}

bool SrodkiImport::CheckXMLHead(const QString &xmlFile, QString &msg)
{
    // The reset comes first, so a failed check never leaves an earlier file's document for
    // ImportXML to reuse.
    m_parsed.reset();
    QString reason;
    const std::optional<xml::Document> doc = parse(xmlFile, reason);
    if (!doc) {
        logErr("CheckXMLHead", reason);
        msg = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile + QStringLiteral("\n[") + reason
            + QStringLiteral("]");
        return false;
    }
    if (!CheckXMLHead(*doc, xmlFile, msg))
        return false;
    // The document is kept only after a successful check. It is keyed by absolute path, so a
    // relative name and an absolute name of the same file match.
    m_parsed = Parsed{QFileInfo(xmlFile).absoluteFilePath(), *doc};
    return true;
}

bool SrodkiImport::CheckXMLHead(const xml::Document &doc, const QString &xmlFile, QString &msg)
{
    // The message is cleared so that every exit leaves only its own text.
    msg.clear();
    const QString openFailed = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile;
    const QString badFormat = QStringLiteral("Niepoprawny format pliku: ") + xmlFile + QStringLiteral(" !\n");

    // The header must be a direct child element of the root.
    const xml::Node head = doc.root().firstChildElement(QStringLiteral("naglowek"));
    if (head.isNull()) {
        msg = badFormat + QStringLiteral("Nie odnaleziono nagłówka!");
        return false;
    }
    const std::optional<QString> kod = head.attribute(QStringLiteral("kod-oddzialu"));
    if (!kod) {
        msg = badFormat + QStringLiteral("Nie udało się odczytać kodu odziału!");
        return false;
    }
    std::shared_ptr<ustawieniaProps> settings;
    QString settingsMsg;
    // A failed read and a missing settings object are treated the same.
    if (!ustawienia::Load(settings, settingsMsg) || !settings) {
        // A read that failed ends its message with the reason in brackets, as every guarded
        // operation's does: the user learns why, not only what.
        const qsizetype reason = settingsMsg.lastIndexOf(QStringLiteral("\n["));
        // For example, a settings message ending in "\n[reason]" adds "\n[reason]" to this text; a
        // message without "\n[" adds nothing.
        msg = QStringLiteral("Wystąpił błąd podczas importu środków. \n"
                             "Nie udało się odczytać w ustawieniach aplikacji kodu oddziału JUV!")
            + (reason >= 0 ? settingsMsg.mid(reason) : QString());
        return false;
    }
    const QString kodText = nz(*kod);
    // The branch code must parse as a number and is compared with OddzialJuv numerically, not as
    // text.
    const std::optional<Decimal> kodNumber = cataloguesql::polishNumber(kodText);
    if (!kodNumber) {
        const QString why = QStringLiteral("Kod oddziału \"%1\" nie jest liczbą.").arg(kodText);
        logErr("CheckXMLHead", why);
        msg = openFailed + QStringLiteral("\n[") + why + QStringLiteral("]");
        return false;
    }

    QString sender;
    // Only a branch other than this database's adds a sender line; for a matching branch the
    // message is the question alone.
    if (*kodNumber != Decimal(settings->OddzialJuv())) {
        std::optional<Recordset> branches;
        // If the branch list cannot be loaded, the sender stays empty and the question is asked
        // without naming the sender.
        if (oddzialyJUV::Load(branches) && branches) {
            QString opis;
            const int kodField = branches->fieldIndex(QStringLiteral("Kod"));
            const Value wanted(*kodNumber);
            // Positions at the first row before searching for the branch's code.
            branches->moveFirst();
            if (branches->find([&](const Recordset::RowView &row) { return Value::compare(row.at(kodField), wanted) == 0; }))
                opis = Functions::NzStr(branches->value(QStringLiteral("Opis")));
            // A branch with a blank description is reported the same way as a branch missing from
            // the list.
            if (!opis.isEmpty())
                sender = QStringLiteral("Środki zostały wyeksportowane przez wojewódzki oddział JUV: ") + opis;
            else
                sender = QStringLiteral("Środki zostały wyeksportowane przez wojewódzki oddział JUV o kodzie: ") + kodText
                         + QStringLiteral("\nOddziału o podanym kodzie nie ma na liście wojewódzkich oddziałów!");
        }
    }
    msg = sender + (sender.isEmpty() ? QString() : QStringLiteral("\n"))
          + QStringLiteral("Operacja doda i zaktualizuje istniejące pozycje w kartotece środków pomocniczych.\n"
                           "Kontynuować import?");
    return true;
}

bool SrodkiImport::ImportXML(const QString &xmlFile, QString &msg)
{
    std::optional<xml::Document> doc;
    if (m_parsed && m_parsed->path == QFileInfo(xmlFile).absoluteFilePath())
        doc = m_parsed->doc;
    m_parsed.reset();  // an import takes its document once; the next check reads the file again
    // No matching document was kept, so the file is parsed now.
    if (!doc) {
        QString reason;
        doc = parse(xmlFile, reason);
        if (!doc) {
            logErr("ImportXML", reason);
            msg = QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + xmlFile + QStringLiteral("\n[") + reason
                + QStringLiteral("]");
            emit EndProgressBar();
            return false;
        }
    }
    return ImportXML(*doc, xmlFile, msg);
}

bool SrodkiImport::ImportXML(const xml::Document &doc, const QString &xmlFile, QString &msg)
{
    msg.clear();
    const QString failed = QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + xmlFile;
    const QString rolledBack = QStringLiteral("Import został wycofany, kartoteka środków nie zmieniła się.");
    // Every failure after this point logs the reason, builds the message and ends the progress bar
    // through this one helper.
    auto fail = [&](const QString &logText, const QString &detail) {
        logErr("ImportXML", logText);
        msg = detail.isEmpty() ? failed : failed + QLatin1Char('\n') + detail;
        emit EndProgressBar();
        return false;
    };

    const xml::Node root = doc.root();
    const xml::Node head = root.firstChildElement(QStringLiteral("naglowek"));
    // Without a header, the root's own children are scanned. ChangeProgresBar is emitted for every
    // node, item or not, so the bar ends at the maximum set from the node count.
    const std::vector<xml::Node> nodes = head.isNull() ? root.childNodes() : head.childNodes();
    const auto isItem = [](const xml::Node &n) { return n.localName() == QLatin1String("przedmiot"); };
    // A file without items returns before any progress signal and is not logged.
    if (std::none_of(nodes.begin(), nodes.end(), isItem)) {
        msg = QStringLiteral("Plik nie zawiera pozycji z przedmiotami pomocniczymi. Import został przerwany!");
        return false;
    }

    emit InitProgresBar(int(nodes.size()));
    try {
        // Commit happens only after the loop. The return in the inner handler leaves tx
        // uncommitted, which gives the all-or-nothing result the header promises.
        db::Transaction tx(PersistSupport::connection());
        for (const xml::Node &n : nodes) {
            if (isItem(n)) {
                try {
                    store(n);
                } catch (const std::exception &) {
                    const reasons::Told why = reasons::caught();
                    // The code is read from the node itself, because store's record no longer
                    // exists at this point.
                    const QString kod = nz(n.attribute(QStringLiteral("kod")).value_or(QString()));
                    return fail(why.logText,
                                QStringLiteral("Nie udało się zapisać pozycji %1 (wiersz %2 pliku):\n%3\n")
                                        .arg(kod.isEmpty() ? QStringLiteral("bez kodu")
                                                           : QStringLiteral("o kodzie ") + kod)
                                        .arg(n.line())
                                        .arg(why.reason)
                                    + rolledBack);
                }
            }
            emit ChangeProgresBar();
        }
        tx.commit();
    } catch (const std::exception &) {
        // Nothing was written: the transaction did not begin, or it ends undone.
        const reasons::Told why = reasons::caught();
        // Catches failures in beginning or committing the transaction, and anything thrown outside
        // store.
        return fail(why.logText, QLatin1Char('[') + why.reason + QStringLiteral("]\n") + rolledBack);
    }
    msg = QStringLiteral("Import przedmiotów pomocniczych zakończony pomyślnie.");
    emit EndProgressBar();
    return true;
}

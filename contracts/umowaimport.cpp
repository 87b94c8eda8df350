/*
 * Reads a KWL contract message in three calls. UmowaAsZip unpacks a ZIP and points fileName at the
 * message inside it. CheckXMLHead parses and validates the header, fills umowaProps, and keeps the
 * parsed document keyed by absolute path. ImportXML reuses that document for the same path, saves
 * the header through umowaCtr::Save (which clears the year's stored contract), and then walks the
 * slowniki children and the plan positions of the orthopaedic dane-umowy element, writing one row
 * per item. Row numbers come from counters seeded from the next free ids and advanced by next().
 * Any exception is caught, logged and turned into msg.
 */
#include "contracts/umowaimport.h"
#include "branches/oddzial.h"
#include "contracts/komunikatkwl.h"
#include "contracts/umowactr.h"
#include "platform/core/reasons.h"
#include "platform/xml/xmldocument.h"
#include "platform/zip/zipextraction.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Names the importer in the locations of logged errors.
const QString kOwner = QStringLiteral("UmowaImport");

// The elements, comments and texts of a node; the blanks between elements do not count.
std::vector<xml::Node> steps(const xml::Node &parent)
{
    // Comments and non-blank texts stay in the list: they get an empty name from nameOf, match no
    // branch, and still advance the progress bar as one step.
    std::vector<xml::Node> out;
    for (const xml::Node &n : parent.childNodes()) {
        if (n.type() == xml::Node::Type::Text && n.text().trimmed().isEmpty())
            continue;
        out.push_back(n);
    }
    return out;
}

QString nameOf(const xml::Node &n)
{
    // An empty name for a non-element means a comment or text node can never match an element name
    // in the dispatch.
    return n.isElement() ? n.localName() : QString();
}

// The window repaints its progress; nothing the user does is taken meanwhile.
void repaint()
{
    // User input is excluded, so a click during the import cannot start a second action in the
    // middle of the transaction.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The next row number of a counter.
std::int32_t next(std::int32_t &counter)
{
    // The counter is advanced before use and the new value returned: a counter at 5 gives 6. At
    // INT32_MAX the call throws instead of overflowing.
    if (counter == INT32_MAX)
        throw KomunikatKWL::Error(QStringLiteral("Przepełnienie numeracji wierszy umowy."));
    return ++counter;
}

std::int32_t start(std::int32_t nextFree, const char *table)
{
    // Zero or a negative number from a next-id query is taken as a failed look-up and aborts the
    // import, naming the table.
    if (nextFree <= 0)
        throw KomunikatKWL::Error(
            QStringLiteral("Nie udało się ustalić kolejnego numeru w tabeli %1.").arg(QLatin1String(table)));
    return nextFree;
}

xml::Node contractElement(const xml::Node &root)
{
    // The first dane-umowy whose rodzaj-swiadcz is "12" after trimming wins. A null node means
    // none qualifies. Both the header check and the plan import use this search, so they read the
    // same element.
    for (const xml::Node &e : root.childElements(QStringLiteral("dane-umowy"))) {
        const std::optional<QString> kind = KomunikatKWL::byName(e, "rodzaj-swiadcz");
        if (kind && kind->trimmed() == QLatin1String("12"))
            return e;
    }
    return xml::Node();
}

xml::Node parseRoot(const QString &xmlFile, std::optional<xml::Document> &doc)
{
    QString error;
    doc = xml::Document::parseFile(xmlFile, &error, xml::MessageSize::Contract, xml::MessageNodes::Contract);
    // An empty result carries the parser's error text out as the exception's message.
    if (!doc)
        throw KomunikatKWL::Error(error);
    return doc->root();
}

bool ImportSrodek(const xml::Node &e, umowaSrodekProps &item, umowaSrodekOkresProps &period, QString &msg)
{
    // The item is saved before its periods, and each period takes the item's IdSrodek. The period
    // counter is passed by reference and so keeps rising across all items: with it at 20, two
    // items of two limits each get 21, 22, 23 and 24.
    KomunikatKWL::readSrodek(e, item);
    if (!umowaCtr::SaveSrodek(item, msg))
        return false;
    for (const xml::Node &limit : e.childElements(QStringLiteral("limit-okres"))) {
        period.IdSrodek = item.IdSrodek;
        next(period.IDSrodekOkres);
        KomunikatKWL::readOkres(limit, period);
        if (!umowaCtr::SaveSrodekOkres(period, msg))
            return false;
    }
    return true;
}

bool ImportProdukt(const xml::Node &e, umowaProduktProps &product, QString &msg)
{
    // The caller has already advanced IDProdukt, so each product gets its own number.
    KomunikatKWL::readProdukt(e, product);
    return umowaCtr::SaveProdukt(product, msg);
}

// The cells of a contract are told apart by their code, and the program compares codes
// without regard to letter case: a cell without a code, or one whose code differs from
// an earlier cell's only in letter case, could not be told apart and is refused.
bool ImportFilia(const xml::Node &e, umowaFiliaProps &cell, QStringList &codes, QString &msg)
{
    KomunikatKWL::readFilia(e, cell);
    // A nameless cell without a code is still refused; the message gives the name (possibly empty)
    // and the source line.
    if (cell.KodKomorki.isEmpty())
        throw KomunikatKWL::Error(QStringLiteral("Komórka \"%1\" (wiersz %2) nie ma kodu.")
                                      .arg(cell.Nazwa)
                                      .arg(e.line()));
    // Example: after "AB1", a cell "ab1" is refused. A second "AB1" passes this loop because
    // earlier equals it exactly, and its row is passed to SaveFilia.
    for (const QString &earlier : codes) {
        if (earlier != cell.KodKomorki && earlier.compare(cell.KodKomorki, Qt::CaseInsensitive) == 0)
            throw KomunikatKWL::Error(
                QStringLiteral("Kod komórki \"%1\" (wiersz %2) różni się od kodu \"%3\" innej komórki tylko "
                               "wielkością liter.")
                    .arg(cell.KodKomorki)
                    .arg(e.line())
                    .arg(earlier));
    }
    // The code is recorded before the save, so it takes part in checking later cells even though
    // the save comes after.
    codes << cell.KodKomorki;
    return umowaCtr::SaveFilia(cell, msg);
}

bool ImportPakiet(const xml::Node &e, umowaPakietProps &package, QString &msg)
{
    // The package fields are read once. Each poz-pak-zaopatrz position is then read into the same
    // props and saved, giving one row per position; a package without positions writes no row.
    KomunikatKWL::readPakiet(e, package);
    for (const xml::Node &row : e.childElements(QStringLiteral("poz-pak-zaopatrz"))) {
        KomunikatKWL::readPozycjaPakietu(row, package);
        if (!umowaCtr::SavePakiet(package, msg))
            return false;
    }
    return true;
}

bool ImportPlan(const xml::Node &e, umowaPlanProps &plan, QString &msg)
{
    // Each month sets Miesiac, and each of its rows sets the package id and cell code on the
    // shared props, so every saved row carries the month it was found under.
    for (const xml::Node &month : e.childElements(QStringLiteral("plan-mies"))) {
        plan.Miesiac = KomunikatKWL::int32(KomunikatKWL::required(month, "miesiac"));
        for (const xml::Node &row : month.childElements(QStringLiteral("zaopatrz-plan-mies-kom-akt"))) {
            plan.IDPakiet = KomunikatKWL::int32(KomunikatKWL::required(row, "id-pakietu-zaopatrz"));
            plan.KodKomorki = KomunikatKWL::text(KomunikatKWL::required(row, "kod-kom"));
            // Each row takes a fresh number from the counter the caller also advances once per
            // poz-planu. With it at 10, the first position's two rows get 12 and 13, and the next
            // position's rows start at 15.
            next(plan.IDPlanPozycja);
            if (!umowaCtr::SavePlan(plan, msg))
                return false;
        }
    }
    return true;
}

}  // namespace

const QString UmowaImport::Success = QStringLiteral("Import został zakończony pomyślnie");

UmowaImport::UmowaImport(QObject *parent) : QObject(parent) {}

UmowaImport::~UmowaImport() = default;

bool UmowaImport::UmowaAsZip(QString &fileName, QString &msg)
{
    // True means stop: the window shows msg instead of going on.
    if (fileName.trimmed().isEmpty()) {
        msg = QStringLiteral("Nie wybrano pliku.");
        return true;
    }
    if (!Functions::FileExists(fileName)) {
        msg = QStringLiteral("Nie odnaleziono pliku: ") + fileName;
        return true;
    }
    QFile file(fileName.trimmed());
    // "PK" begins the ZIP local file header, so any other file is treated as the message itself.
    if (!file.open(QIODevice::ReadOnly) || !file.peek(2).startsWith("PK"))
        return false;  // the message itself; the header check reports what is wrong with it
    // The file is closed before extraction reads it again by name.
    file.close();

    // Kept as a member, so the unpacked folder and the returned fileName stay valid until the
    // importer is destroyed.
    m_unpacked = std::make_unique<ZipExtraction>();
    if (!m_unpacked->extract(file.fileName())) {
        msg = m_unpacked->errorMessage();
        m_unpacked.reset();
        return true;
    }
    // The message is expected under the archive's own name, else with the extension
    // "xml" (umowa.kwl holding umowa.xml). The names of the archive are compared without
    // regard to letter case, as on the system the payer packs them on.
    QString folder;
    QString name;
    Functions::SplitPath(file.fileName(), folder, name);
    // The archive's own name is tried first. The second candidate swaps its last four characters
    // for ".xml", so "umowa.kwl" yields "umowa.xml". The first candidate that matches an unpacked
    // name wins.
    const QStringList wanted = {name, name.left(name.size() - 4) + QStringLiteral(".xml")};
    for (const QString &w : wanted) {
        for (const QString &unpacked : m_unpacked->fileNames()) {
            if (unpacked.compare(w, Qt::CaseInsensitive) == 0) {
                // fileName now names the unpacked copy, and false tells the caller to go on with
                // it.
                fileName = QDir(m_unpacked->folder()).filePath(unpacked);
                return false;
            }
        }
    }
    m_unpacked.reset();  // nothing of use was unpacked: the folder goes now, not with the importer
    msg = QStringLiteral("Wystąpił błąd podczas próby rozpakowania pliku elektronicznej umowy.\n"
                         "Proszę rozpakować plik i spróbować ponownie wykonać funkcję importu umowy.");
    return true;
}

bool UmowaImport::CheckXMLHead(const QString &xmlFile, const QString &kodDuzedavivaa, umowaProps &header,
                               QString &msg)
{
    // Cleared first, so a failed check leaves no document for ImportXML to reuse.
    m_checked.reset();
    std::optional<xml::Document> doc;
    try {
        parseRoot(xmlFile, doc);
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("CheckXMLHead")));
        msg = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile + QStringLiteral("\n[") + told.reason
            + QStringLiteral("]");
        return false;
    }
    if (!CheckXMLHead(*doc, xmlFile, kodDuzedavivaa, header, msg))
        return false;
    // The absolute path is the key, so ImportXML given another spelling of the same path, such as
    // a relative one, still finds the checked document.
    m_checked = Checked{QFileInfo(xmlFile).absoluteFilePath(), *doc};
    return true;
}

bool UmowaImport::CheckXMLHead(const xml::Document &doc, const QString &xmlFile, const QString &kodDuzedavivaa,
                               umowaProps &header, QString &msg)
{
    using K = KomunikatKWL;
    // Prefix for every format refusal, naming the file.
    const QString F = QStringLiteral("Niepoprawny format pliku: ") + xmlFile + QStringLiteral(" !");
    auto refuse = [&msg](const QString &text) {
        msg = text;
        return false;
    };
    try {
        const xml::Node root = doc.root();
        if (root.isNull() || root.localName() != QLatin1String("komunikat"))
            return refuse(F);

        const std::optional<QString> typ = K::byName(root, "typ");
        if (!typ)
            return refuse(F + QStringLiteral("\nNie udało się odczytać informacji o typie komunikatu!"));
        // Compared after uppercasing, so "kwl" passes.
        if (K::text(*typ).toUpper() != QLatin1String("KWL"))
            return refuse(QStringLiteral("Nipoprawny typ komunikatu. \nNie jest to komunikat z umową KWL!"));

        const std::optional<QString> kodSwd = K::byName(root, "kod-swd");
        if (!kodSwd)
            return refuse(F + QStringLiteral("\nNie udało się odczytać informacji o kodzie oddziału!"));
        header.setKodSwiadczeniodawcy(K::text(*kodSwd).toUpper());

        const std::optional<QString> wersja = K::byName(root, "wersja");
        if (!wersja)
            return refuse(F + QStringLiteral("\nNie udało się odczytać wersji komunikatu!"));
        const QString version = wersja->trimmed();
        // Exactly two versions pass, compared after trimming: 00.02.01 and 00.02.02. Any other,
        // such as 00.02.03, is refused.
        if (version != QLatin1String("00.02.01") && version != QLatin1String("00.02.02"))
            return refuse(QStringLiteral("Wskazany plik z umową elektroniczną ma niewłaściwy nr wersji komunikatu: ")
                          + version
                          + QStringLiteral(".\nWymagana wersja komunikatu to przynajmniej: '00.02.01'."));

        const std::optional<QString> rok = K::byName(root, "rok");
        if (!rok)
            return refuse(F + QStringLiteral("\nNie udało się odczytać roku w którym ma obowiązywać wczytywana umowa!"));
        // Compared as a decimal, so 2007 is refused and 2008 passes. A value that does not convert
        // is compared as Decimal().
        if (Functions::NzDec(Value(*rok)).toDecimal().value_or(Decimal()) < Decimal(2008))
            return refuse(QStringLiteral("Wskazany plik z umową elektroniczną dotyczy roku wcześniejszego niż 2008. \n"
                                         "Wymagane jest, aby plik zawierał umowę z roku 2008 lub późniejszą."));
        header.setRok(K::int16(*rok));

        const std::optional<QString> nrGen = K::byName(root, "nr-gen");
        if (!nrGen)
            return refuse(F + QStringLiteral("\nNie udało się odczytać numeru generacji!"));
        header.setNrGen(K::int32(*nrGen));

        const std::optional<QString> owjuv = K::byName(root, "oddz-juv");
        if (!owjuv)
            return refuse(F + QStringLiteral("\nNie udało się odczytać kodu oddziału JUV!"));
        header.setOWJUV(K::text(*owjuv));

        const xml::Node contract = contractElement(root);
        if (contract.isNull())
            return refuse(QStringLiteral("Plik KWL nie zawiera umowy w rodzaju zaopatrzenie ortopedyczne i nie może "
                                         "być wczytany do programu.\nNależy wskazać plik KWL zawierający umowę w "
                                         "rodzaju zaopatrzenie ortopedyczne"));
        const std::optional<QString> kodUmowy = K::byName(contract, "kod-umowy");
        if (!kodUmowy)
            return refuse(F + QStringLiteral("\nNie udało się odczytać kodu umowy!"));
        header.setKodUmowy(K::text(*kodUmowy));
        // Fixed to "12" because contractElement only takes elements of that kind.
        header.setRodzajSwiadcz(QStringLiteral("12"));
        // The annex's dates are read afterwards onto the same header.
        K::readDates(contract, header);

        // A single space stands for "no annex code". It stays when there is no annex or the annex
        // has no kod-aneksu.
        header.setKodAneksu(QStringLiteral(" "));
        const xml::Node annex = contract.firstChildElement(QStringLiteral("aneks"));
        if (!annex.isNull()) {
            // "A" marks an annex and "U" a plain contract.
            header.setRodzajUmowy(QStringLiteral("A"));
            K::scan(annex, [&](const QString &name, const QString &value) {
                if (name == QLatin1String("kod-aneksu"))
                    header.setKodAneksu(K::text(value));
            });
            K::readDates(annex, header);
        } else {
            header.setRodzajUmowy(QStringLiteral("U"));
        }

        // A contract made with another provider would put that provider's items, branches
        // and plan in place of the supplier's own.
        const QString own = kodDuzedavivaa.trimmed();
        const QString addressed = header.KodSwiadczeniodawcy().trimmed();
        // Checked after all fields are read, so the refusal can name the code the message is
        // addressed to.
        if (addressed.compare(own, Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("Wskazana umowa dotyczy świadczeniodawcy o kodzie '%1', a w ustawieniach "
                                         "programu podano kod świadczeniodawcy '%2'.\nNie można wczytać umowy "
                                         "zawartej z innym świadczeniodawcą.")
                              .arg(addressed, own));

        umowaProps stored;
        if (!umowaPersist::LoadByRok(stored, header.Rok(), msg))
            return false;
        // Cleared so that an empty msg on success means there is no stored contract to ask about.
        msg.clear();
        if (stored.IDUmowy() != 0) {
            QStringList lines{QStringLiteral("Na rok: %1 została już wczytana umowa.").arg(header.Rok())};
            // Example: a stored NrGen of 5 against an incoming 3 adds the line warning that the
            // file is older.
            if (stored.NrGen() > header.NrGen())
                lines << QStringLiteral("Wczytywana umowa jest starsza niż ta co obecnie znajduje się w bazie.");
            lines << QStringLiteral("Wczytywana umowa nadpisze tą, która znajduje się w bazie.")
                  << QStringLiteral("Czy kontynuować import?");
            msg = lines.join(QLatin1Char('\n'));
        }
        // Carrying the stored number makes umowaCtr::Save delete that contract and rewrite it
        // under the same IDUmowy. With 0 it takes a new number.
        header.setIDUmowy(stored.IDUmowy());
        return true;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("CheckXMLHead")));
        msg = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + xmlFile + QStringLiteral("\n[") + told.reason
            + QStringLiteral("]");
        return false;
    }
}

bool UmowaImport::ImportXML(const QString &xmlFile, umowaProps &header, QString &msg)
{
    std::optional<xml::Document> doc;
    // The cached document is reused only for the very file that was checked; any other path is
    // parsed afresh.
    if (m_checked && m_checked->path == QFileInfo(xmlFile).absoluteFilePath())
        doc = m_checked->doc;
    m_checked.reset();  // an import takes its document once; the next check reads the file again
    if (!doc) {
        try {
            parseRoot(xmlFile, doc);
        } catch (const std::exception &) {
            const reasons::Told told = reasons::caught();
            Functions::LogMsg(told.logText, Functions::Location(kOwner, QStringLiteral("ImportXML")));
            msg = QStringLiteral("Wystąpił błąd podczas importu umowy!\n[") + told.reason + QStringLiteral("]");
            // Emitted here because the document overload, whose guard emits it, is never reached.
            emit EndProgressBar();
            return false;
        }
    }
    return ImportXML(*doc, header, msg);
}

bool UmowaImport::ImportXML(const xml::Document &doc, umowaProps &header, QString &msg)
{
    // The progress panel closes on every way out, after the rollback.
    struct End {
        UmowaImport *self;
        ~End() { emit self->EndProgressBar(); }
    } end{this};
    try {
        // Every return or throw before commit leaves this transaction uncommitted, including after
        // umowaCtr::Save has deleted the old rows.
        db::Transaction transaction(PersistSupport::connection());
        // The header goes first: Save gives it the IDUmowy that every row below takes.
        if (!umowaCtr::Save(header, msg))
            return false;

        const xml::Node root = doc.root();
        const xml::Node slowniki = root.firstChildElement(QStringLiteral("slowniki"));
        if (slowniki.isNull())
            throw KomunikatKWL::Error(QStringLiteral("Komunikat nie zawiera elementu slowniki."));

        const std::vector<xml::Node> dictionary = steps(slowniki);
        // The bar's maximum is the number of steps, so unknown elements and comments also move it.
        emit InitProgresBar(int(dictionary.size()), QStringLiteral("Import słowników ..."));
        umowaSrodekProps item;
        umowaSrodekOkresProps period;
        umowaProduktProps product;
        umowaFiliaProps cell;
        umowaPakietProps package;
        QStringList cellCodes;
        // Cells and packages take no row number from this code; only items, periods and products
        // get counters.
        item.IDUmowy = period.IDUmowy = product.IDUmowy = cell.IDUmowy = package.IDUmowy = header.IDUmowy();
        item.IdSrodek = start(umowaCtr::GetNextIdSrodek(), "T_UMOWA_SRODEK");
        period.IDSrodekOkres = start(umowaCtr::GetNextIdSrodekOkres(), "T_UMOWA_SRODEK_OKRES");
        product.IDProdukt = start(umowaCtr::GetNextIdProdukt(), "T_UMOWA_PRODUKT");
        for (const xml::Node &node : dictionary) {
            const QString name = nameOf(node);
            bool ok = true;
            if (name == QLatin1String("prod-qrtek")) {
                next(item.IdSrodek);
                // The same props carry every item, so this field is reset to 0 before each one is
                // read.
                item.WymaganeUmiejscowienie = 0;
                ok = ImportSrodek(node, item, period, msg);
            } else if (name == QLatin1String("produkt-handlowy")) {
                next(product.IDProdukt);
                ok = ImportProdukt(node, product, msg);
            } else if (name == QLatin1String("komorka")) {
                ok = ImportFilia(node, cell, cellCodes, msg);
            } else if (name == QLatin1String("pakiet-zaopatrz")) {
                // Any other element name is skipped without a write but still counts as a progress
                // step.
                ok = ImportPakiet(node, package, msg);
            }
            if (!ok)
                return false;
            // Repainting after each step keeps the bar moving while the loop holds the event loop.
            repaint();
            emit ChangeProgresBar();
        }

        // The plan belongs to the orthopaedic contract, the element the header was read
        // from; the data of a contract of another kind may come first.
        const xml::Node planElement = contractElement(root);
        if (planElement.isNull())
            throw KomunikatKWL::Error(QStringLiteral("Komunikat nie zawiera elementu dane-umowy."));
        const std::vector<xml::Node> positions = steps(planElement);
        emit InitProgresBar(int(positions.size()), QStringLiteral("Import planów ..."));
        repaint();
        umowaPlanProps plan;
        plan.IDUmowy = header.IDUmowy();
        // Seeded after the dictionaries, as the plan counter is the last one the import needs.
        plan.IDPlanPozycja = start(umowaCtr::GetNextIdPlanPozycja(), "T_UMOWA_PLAN");
        for (const xml::Node &node : positions) {
            // Other children of the contract element, such as its dates or annex, write nothing
            // but still advance the bar.
            if (nameOf(node) == QLatin1String("poz-planu")) {
                next(plan.IDPlanPozycja);
                if (!ImportPlan(node, plan, msg))
                    return false;
            }
            repaint();
            emit ChangeProgresBar();
        }

        // A contract of one cell makes it the default branch; the outcome does not
        // decide the import.
        QString branchMsg;
        oddzial::SetAsDefault(header.IDUmowy(), branchMsg);

        // Reached only after every dictionary and plan row is written; only then are the old
        // contract's deletion and the new rows kept.
        transaction.commit();
        msg = Success;
        return true;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogMsg(told.logText, Functions::Location(kOwner, QStringLiteral("ImportXML")));
        msg = QStringLiteral("Wystąpił błąd podczas importu umowy!\n[") + told.reason + QStringLiteral("]");
        return false;
    }
}

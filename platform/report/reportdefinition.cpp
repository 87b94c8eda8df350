/*
 * Reads the report XML format into a Definition. Definition::load opens and size-checks a file,
 * and parse size-checks the bytes, builds an xml::Document and hands its root to a Reader.
 * Reader::read takes the page setup and default font from the root, then parameters, groups and
 * bands in document order. readBand builds each band through readElement, which interns fonts
 * through fontIndex, and assign finally gives each band its role. Every fault throws
 * DefinitionError carrying the node's line, and parse turns it into the error text and a nullopt.
 */
#include "platform/report/reportdefinition.h"
#include "platform/core/reasons.h"
#include "platform/xml/xmldocument.h"
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace report {
namespace {

// A fault in the definition: the message names the line so that a definition can be fixed.
struct DefinitionError : reasons::Failure {
    explicit DefinitionError(const QString &text) : reasons::Failure(text) {}
};

// Marked noreturn so that helpers such as flag may end on a fault without a return value; the
// message is the fault text prefixed with the node's source line.
[[noreturn]] void fault(const xml::Node &n, const QString &what)
{
    throw DefinitionError(QStringLiteral("Błąd w definicji wydruku (wiersz %1): %2").arg(n.line()).arg(what));
}

// Trims the attribute and accepts 0 to 10000, so " 12.5 " gives 12.5 while "-1", "abc" or "20000"
// fault. A missing attribute yields the fallback unchecked, or faults when there is none.
double number(const xml::Node &n, const char *name, std::optional<double> fallback = std::nullopt)
{
    const std::optional<QString> a = n.attribute(QLatin1String(name));
    if (!a) {
        if (fallback)
            return *fallback;
        fault(n, QStringLiteral("brak atrybutu \"%1\" elementu <%2>.").arg(QLatin1String(name), n.localName()));
    }
    bool ok = false;
    const double v = a->trimmed().toDouble(&ok);
    if (!ok || v < 0 || v > 10000)
        fault(n, QStringLiteral("nieprawidłowa wartość atrybutu \"%1\": \"%2\".").arg(QLatin1String(name), *a));
    return v;
}

// Only "true"/"1" and "false"/"0" are accepted, case-sensitively, and a missing or blank attribute
// counts as false; "yes" or "True" fault.
bool flag(const xml::Node &n, const char *name)
{
    const QString v = n.attribute(QLatin1String(name)).value_or(QString()).trimmed();
    if (v.isEmpty() || v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    if (v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    fault(n, QStringLiteral("nieprawidłowa wartość atrybutu \"%1\": \"%2\".").arg(QLatin1String(name), v));
}

// A present but empty attribute faults just like a missing one.
QString required(const xml::Node &n, const char *name)
{
    const QString v = n.attribute(QLatin1String(name)).value_or(QString());
    if (v.isEmpty())
        fault(n, QStringLiteral("brak atrybutu \"%1\" elementu <%2>.").arg(QLatin1String(name), n.localName()));
    return v;
}

// Builds def over one read call; m_family and m_size are the report defaults that fontIndex and
// readElement fall back on.
class Reader {
public:
    Definition def;

    void read(const xml::Node &root)
    {
        if (root.localName() != QLatin1String("report"))
            fault(root, QStringLiteral("oczekiwano elementu <report>."));
        // Page setup and the default font are read before any child, because fontIndex uses
        // m_family and elements default to m_size.
        readPage(root);
        m_family = root.attribute(QStringLiteral("font")).value_or(QStringLiteral("DejaVu Sans"));
        // The size is truncated to whole points: "9.7" gives 9.
        m_size = int(number(root, "fontSize", 9.0));
        // On the still empty font list this becomes index 0, so lines and boxes, which keep
        // Element's default font 0, point at an existing font.
        fontIndex(m_size, false, false);
        // Comments are skipped and whitespace between elements is allowed; any other text or
        // non-element node stops the read.
        for (const xml::Node &n : root.childNodes()) {
            if (n.type() == xml::Node::Type::Comment)
                continue;
            if (n.type() == xml::Node::Type::Text || n.type() == xml::Node::Type::CData) {
                if (!n.text().trimmed().isEmpty())
                    fault(n, QStringLiteral("nieoczekiwany tekst."));
                continue;
            }
            if (!n.isElement())
                fault(n, QStringLiteral("nieoczekiwana zawartość."));
            const QString name = n.localName();
            if (name == QLatin1String("parameter")) {
                const QString p = required(n, "name");
                // A parameter may be declared only once; its position in def.parameters is its
                // declaration order.
                if (def.parameters.contains(p))
                    fault(n, QStringLiteral("parametr %1 występuje dwa razy.").arg(p));
                def.parameters << p;
            } else if (name == QLatin1String("group")) {
                // readBand resolves a band's group name against def.groups at once, so a group
                // declared after the first band could never be referenced.
                if (!def.bands.empty())
                    fault(n, QStringLiteral("grupy muszą poprzedzać sekcje."));
                def.groups << required(n, "field");
            } else if (name == QLatin1String("band")) {
                readBand(n);
            } else {
                fault(n, QStringLiteral("nieznany element <%1>.").arg(name));
            }
        }
        // Sized only now that every group is known; -1 marks a group with no header or footer
        // band.
        def.groupHeaders.resize(def.groups.size(), -1);
        def.groupFooters.resize(def.groups.size(), -1);
        // Bands are assigned in document order, so of two bands with the same role the second one
        // faults.
        for (int i = 0; i < int(def.bands.size()); ++i)
            assign(i);
        // Thrown without a line number because the fault is an absence, not a node.
        if (def.detail < 0)
            throw DefinitionError(QStringLiteral("Błąd w definicji wydruku: brak sekcji szczegółów (detail)."));
    }

private:
    QString m_family;
    int m_size = 9;

    void readPage(const xml::Node &root)
    {
        // The paper attribute is a Windows paper code mapped through QPageSize::id; text that is
        // not an integer, or a code Qt does not know, ends as Custom and faults.
        const QString paper = root.attribute(QStringLiteral("paper")).value_or(QStringLiteral("9"));
        bool ok = false;
        const int code = paper.toInt(&ok);
        const QPageSize::PageSizeId id = ok ? QPageSize::id(code) : QPageSize::Custom;
        if (id == QPageSize::Custom)
            fault(root, QStringLiteral("nieznany rozmiar papieru \"%1\".").arg(paper));
        def.pageSize = QPageSize(id);
        // A missing orientation is stored as 0, distinct from an explicit portrait (1).
        const QString o = root.attribute(QStringLiteral("orientation")).value_or(QString());
        if (o.isEmpty())
            def.orientation = 0;
        else if (o == QLatin1String("portrait"))
            def.orientation = 1;
        else if (o == QLatin1String("landscape"))
            def.orientation = 2;
        else
            fault(root, QStringLiteral("nieznane położenie \"%1\".").arg(o));
        // Margins are millimetres in the order left, top, right, bottom, split on runs of spaces;
        // each must lie in 0..100.
        const QStringList m = root.attribute(QStringLiteral("margins")).value_or(QStringLiteral("10 10 10 10"))
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        double v[4] = {};
        for (int i = 0; i < 4; ++i) {
            // A wrong count faults on the first pass: "10 10 10" makes good false before any
            // number is parsed.
            bool good = m.size() == 4;
            v[i] = good ? m[i].toDouble(&good) : 0;
            if (!good || v[i] < 0 || v[i] > 100)
                fault(root, QStringLiteral("atrybut \"margins\" wymaga czterech liczb (lewy, górny, prawy, dolny)."));
        }
        // Converted to points here, like the band and element coordinates: 10 mm gives about 28.35
        // pt.
        def.margins = QMarginsF(mmToPt(v[0]), mmToPt(v[1]), mmToPt(v[2]), mmToPt(v[3]));
    }

    // Interns fonts: an entry with the same size, bold and italic is reused, so def.fonts holds
    // each combination once. The family is not compared because m_family is fixed before the first
    // call.
    int fontIndex(int size, bool bold, bool italic)
    {
        for (int i = 0; i < int(def.fonts.size()); ++i) {
            const QFont &f = def.fonts[i];
            if (f.pixelSize() == size && f.bold() == bold && f.italic() == italic)
                return i;
        }
        QFont f(m_family);
        // One unit is one point: the painter scales points to the device.
        f.setPixelSize(size);
        f.setBold(bold);
        f.setItalic(italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        // No ligatures: "fi" stays two letters for whoever reads the PDF's text.
        f.setStyleStrategy(QFont::PreferNoShaping);
        def.fonts.push_back(f);
        return int(def.fonts.size()) - 1;
    }

    void readBand(const xml::Node &n)
    {
        static const std::pair<const char *, BandType> kinds[] = {
            {"reportHeader", BandType::ReportHeader}, {"pageHeader", BandType::PageHeader},
            {"groupHeader", BandType::GroupHeader},   {"detail", BandType::Detail},
            {"groupFooter", BandType::GroupFooter},   {"pageFooter", BandType::PageFooter},
            {"reportFooter", BandType::ReportFooter}};
        Band band;
        const QString type = required(n, "type");
        // Every table entry is compared, so an unknown type leaves known false and faults below.
        bool known = false;
        for (const auto &[name, kind] : kinds)
            if (type == QLatin1String(name)) {
                band.type = kind;
                known = true;
            }
        if (!known)
            fault(n, QStringLiteral("nieznany rodzaj sekcji \"%1\".").arg(type));
        // The group attribute must name a group declared earlier; band.group becomes its index in
        // def.groups.
        if (band.type == BandType::GroupHeader || band.type == BandType::GroupFooter) {
            band.group = int(def.groups.indexOf(required(n, "group")));
            if (band.group < 0)
                fault(n, QStringLiteral("sekcja odwołuje się do nieznanej grupy."));
        }
        // The height is required and becomes the band's least height in points.
        band.height = mmToPt(number(n, "height"));
        // Inside a band only element nodes carry meaning; comments and whitespace are skipped,
        // other text faults.
        for (const xml::Node &e : n.childNodes()) {
            if (e.type() == xml::Node::Type::Comment)
                continue;
            if (!e.isElement()) {
                if (!e.text().trimmed().isEmpty())
                    fault(e, QStringLiteral("nieoczekiwany tekst."));
                continue;
            }
            band.elements.push_back(readElement(e, band));
            // One growing element marks the whole band as growing, which assign checks and the
            // layout uses to measure and split the band.
            band.grows = band.grows || band.elements.back().grow;
        }
        // The band's position in def.bands is its index everywhere else, including the role slots
        // set by assign.
        def.bands.push_back(std::move(band));
    }

    Element readElement(const xml::Node &e, const Band &band)
    {
        static const std::pair<const char *, Element::Kind> kinds[] = {
            {"text", Element::Kind::Text},           {"field", Element::Kind::Field},
            {"param", Element::Kind::Parameter},     {"sum", Element::Kind::Sum},
            {"pageNumber", Element::Kind::PageNumber}, {"pageCount", Element::Kind::PageCount},
            {"line", Element::Kind::Line},           {"box", Element::Kind::Box}};
        Element el;
        bool known = false;
        for (const auto &[name, kind] : kinds)
            if (e.localName() == QLatin1String(name)) {
                el.kind = kind;
                known = true;
            }
        if (!known)
            fault(e, QStringLiteral("nieznany element <%1>.").arg(e.localName()));

        // A line uses the rect's top left and bottom right as its two end points, converted from
        // millimetres.
        if (el.kind == Element::Kind::Line) {
            el.rect = QRectF(QPointF(mmToPt(number(e, "x1")), mmToPt(number(e, "y1"))),
                             QPointF(mmToPt(number(e, "x2")), mmToPt(number(e, "y2"))));
            // The pen width of lines and boxes stays in points, with no mmToPt: width="1" is a
            // one-point stroke.
            el.penWidth = number(e, "width", 0.5);
            return el;
        }
        el.rect = QRectF(mmToPt(number(e, "x")), mmToPt(number(e, "y")), mmToPt(number(e, "w")), mmToPt(number(e, "h")));
        if (el.kind == Element::Kind::Box) {
            el.penWidth = number(e, "width", 0.5);
            return el;
        }
        // Text-bearing elements default to the report's font size; the size is truncated, so
        // size="8.5" shares the 8-point font.
        el.font = fontIndex(int(number(e, "size", double(m_size))), flag(e, "bold"), flag(e, "italic"));
        el.grow = flag(e, "grow");
        // Alignment keywords are lowercase only; "Left" faults.
        const QString align = e.attribute(QStringLiteral("align")).value_or(QStringLiteral("left"));
        if (align == QLatin1String("left"))
            el.align = Qt::AlignLeft;
        else if (align == QLatin1String("right"))
            el.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            el.align = Qt::AlignHCenter;
        else
            fault(e, QStringLiteral("nieznane wyrównanie \"%1\".").arg(align));
        const QString format = e.attribute(QStringLiteral("format")).value_or(QStringLiteral("text"));
        static const std::pair<const char *, ValueFormat> formats[] = {
            {"text", ValueFormat::Text}, {"money", ValueFormat::Money},
            {"integer", ValueFormat::Integer}, {"date", ValueFormat::Date}};
        bool knownFormat = false;
        for (const auto &[name, f] : formats)
            if (format == QLatin1String(name)) {
                el.format = f;
                knownFormat = true;
            }
        if (!knownFormat)
            fault(e, QStringLiteral("nieznany format \"%1\".").arg(format));
        // A pattern is kept for date values only; with any other format it is ignored here, though
        // pageNumber reads the same attribute as its own pattern below.
        if (const auto p = e.attribute(QStringLiteral("pattern")); p && el.format == ValueFormat::Date)
            el.datePattern = *p;

        switch (el.kind) {
        case Element::Kind::Text:
            // Static text is the element's content as given, with no trimming here.
            el.text = e.text();
            break;
        case Element::Kind::Field:
            el.text = required(e, "name");
            break;
        case Element::Kind::Parameter:
            el.text = required(e, "name");
            // Parameters must be declared before the band that uses them, since def.parameters
            // holds only those read so far.
            if (!def.parameters.contains(el.text))
                fault(e, QStringLiteral("parametr %1 nie został zadeklarowany.").arg(el.text));
            break;
        case Element::Kind::Sum: {
            // Sums belong only in group or report footers, where the layout has a snapshot of
            // totals to show.
            if (band.type != BandType::GroupFooter && band.type != BandType::ReportFooter)
                fault(e, QStringLiteral("suma może stać tylko w stopce grupy lub raportu."));
            if (el.grow)
                fault(e, QStringLiteral("suma nie może się zawijać."));
            el.text = required(e, "field");
            // Sums of the same field share one slot: two <sum field="Kwota"> elements both get
            // slot 0 if Kwota was the first summed field.
            el.sumSlot = int(def.sumFields.indexOf(el.text));
            if (el.sumSlot < 0) {
                def.sumFields << el.text;
                el.sumSlot = int(def.sumFields.size()) - 1;
            }
            break;
        }
        case Element::Kind::PageNumber:
            // The page pattern defaults to "{page}" and is stored in text.
            el.text = e.attribute(QStringLiteral("pattern")).value_or(QStringLiteral("{page}"));
            if (el.grow)
                fault(e, QStringLiteral("numer strony nie może się zawijać."));
            break;
        case Element::Kind::PageCount:
            if (el.grow)
                fault(e, QStringLiteral("liczba stron nie może się zawijać."));
            break;
        default:
            break;
        }
        return el;
    }

    // Records band i in the slot for its role; once faults when that slot is already filled,
    // naming the role but no line.
    void assign(int i)
    {
        const Band &b = def.bands[i];
        auto once = [&](int &slot, const char *what) {
            if (slot >= 0)
                throw DefinitionError(QStringLiteral("Błąd w definicji wydruku: sekcja %1 występuje dwa razy.").arg(QLatin1String(what)));
            slot = i;
        };
        switch (b.type) {
        case BandType::ReportHeader: once(def.reportHeader, "reportHeader"); break;
        case BandType::PageHeader: once(def.pageHeader, "pageHeader"); break;
        case BandType::Detail: once(def.detail, "detail"); break;
        case BandType::PageFooter: once(def.pageFooter, "pageFooter"); break;
        case BandType::ReportFooter: once(def.reportFooter, "reportFooter"); break;
        // Group slots are indexed by the band's group, already checked to be valid in readBand.
        case BandType::GroupHeader: once(def.groupHeaders[b.group], "groupHeader"); break;
        case BandType::GroupFooter: once(def.groupFooters[b.group], "groupFooter"); break;
        }
        // Page headers and footers are placed at their fixed height on every page, so a growing
        // element there is refused.
        if ((b.type == BandType::PageHeader || b.type == BandType::PageFooter) && b.grows)
            throw DefinitionError(QStringLiteral("Błąd w definicji wydruku: sekcje strony nie mogą się rozrastać."));
    }
};

}  // namespace

std::optional<Definition> Definition::load(const QString &path, QString *error)
{
    QFile file(path);
    // isFile rejects directories and other non-files before open is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Nie można otworzyć pliku definicji wydruku %1.").arg(path);
        return std::nullopt;
    }
    // The size is checked before reading so that an oversized file is refused unread.
    if (file.size() > MaxBytes) {
        if (error)
            *error = QStringLiteral("Plik definicji wydruku %1 jest zbyt duży.").arg(path);
        return std::nullopt;
    }
    // Reading one byte past the limit lets parse catch a file that grew after the size check.
    return parse(file.read(MaxBytes + 1), error);
}

// Only DefinitionError is caught here; error may be null when the caller needs only the result.
std::optional<Definition> Definition::parse(const QByteArray &bytes, QString *error)
{
    if (bytes.size() > MaxBytes) {
        if (error)
            *error = QStringLiteral("Definicja wydruku jest zbyt duża.");
        return std::nullopt;
    }
    QString xmlError;
    // XML syntax errors are reported with the parser's own message, without reaching Reader.
    const std::optional<xml::Document> doc = xml::Document::parseMemory(bytes, &xmlError);
    if (!doc) {
        if (error)
            *error = QStringLiteral("Błąd w definicji wydruku: %1").arg(xmlError);
        return std::nullopt;
    }
    try {
        Reader r;
        r.read(doc->root());
        // The definition is moved out of the reader, which is discarded right after.
        return std::move(r.def);
    } catch (const DefinitionError &e) {
        if (error)
            *error = e.reason();
        return std::nullopt;
    }
}

}  // namespace report

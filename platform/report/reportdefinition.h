#pragma once
// A report definition of our own XML format, read into bands and elements. Sizes in the
// file are millimetres; inside the engine everything is in points (1/72 inch).
//
//   <report paper="9" orientation="portrait" margins="10 10 10 10" font="DejaVu Sans" fontSize="9">
//     <parameter name="{?Okres}"/>              parameter fields, in this order
//     <group field="OddzialKod"/>                 outermost group first
//     <band type="reportHeader|pageHeader|groupHeader|detail|groupFooter|pageFooter|reportFooter"
//           height="6" [group="OddzialKod"]>
//       <text x y w h [size bold italic align grow]>static text</text>
//       <field name="Kwota" format="text|money|integer|date" [pattern="yyyy-MM-dd"] .../>
//       <param name="{?Okres}" .../>
//       <sum field="Kwota" [format="money"] .../>  group footer: the group; report footer: all rows
//       <pageNumber pattern="Strona {page} z {pages}" .../>  <pageCount .../>
//       <line x1 y1 x2 y2 [width]/>  <box x y w h [width]/>
//     </band>
//   </report>
//
// There is deliberately no expression language: what an element shows is a fixed kind.
#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace report {

enum class ValueFormat { Text, Money, Integer, Date };

struct Element {
    enum class Kind { Text, Field, Parameter, Sum, PageNumber, PageCount, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;             // points, relative to the band's top left (lines: from topLeft to bottomRight)
    QString text;            // static text, field name, parameter name, page pattern
    ValueFormat format = ValueFormat::Text;
    QString datePattern = QStringLiteral("yyyy-MM-dd");
    Qt::Alignment align = Qt::AlignLeft;
    int font = 0;            // index into Definition::fonts
    bool grow = false;       // wraps within its width; the band grows with it
    double penWidth = 0.5;   // lines and boxes, points
    int sumSlot = -1;        // sums: index into Definition::sumFields
};

enum class BandType { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct Band {
    BandType type = BandType::Detail;
    int group = -1;          // group headers and footers: index into Definition::groups
    double height = 0;       // points, the least height
    std::vector<Element> elements;
    bool grows = false;      // holds an element that grows
};

struct Definition {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    int orientation = 0;     // 0 not given, 1 portrait, 2 landscape
    QMarginsF margins;       // points
    std::vector<QFont> fonts;
    QStringList parameters;  // parameter field names in definition order
    QStringList groups;      // group fields, outermost first
    QStringList sumFields;   // fields that sums add up
    std::vector<Band> bands;
    // Band indexes by role; -1 when the definition has none.
    int reportHeader = -1, pageHeader = -1, detail = -1, pageFooter = -1, reportFooter = -1;
    std::vector<int> groupHeaders, groupFooters;  // per group

    // Definitions larger than this are refused unread.
    static constexpr qint64 MaxBytes = 1024 * 1024;

    // Reads a definition; nullopt with a Polish sentence in `error` when the file is
    // missing, too large, not well-formed or holds anything this format does not know.
    static std::optional<Definition> load(const QString &path, QString *error);
    static std::optional<Definition> parse(const QByteArray &bytes, QString *error);
};

// Millimetres to points.
constexpr double mmToPt(double mm) { return mm * 72.0 / 25.4; }

}  // namespace report

#pragma once
// Documents made to stall an XML parser, in each encoding a message may come in: the
// readers' tests of every layer build their hostile files from these.
#include "platform/core/cp1250.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>

namespace hostilexml {

enum class Encoding { Windows1250, Utf8, Utf16LE, Utf16BE, Utf32LE };

inline const char *nameOf(Encoding e)
{
    switch (e) {
    case Encoding::Windows1250: return "windows-1250";
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf16LE: return "UTF-16LE";
    case Encoding::Utf16BE: return "UTF-16BE";
    case Encoding::Utf32LE: return "UTF-32LE";
    }
    return "";
}

inline QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    auto put = [&](char16_t unit) {
        const char low = char(unit & 0xff), high = char(unit >> 8);
        out.append(littleEndian ? low : high).append(littleEndian ? high : low);
    };
    put(0xfeff);
    for (const QChar c : text)
        put(c.unicode());
    return out;
}

// The document in the encoding, with the declaration a sender would write.
inline QByteArray encoded(Encoding e, const QString &body)
{
    switch (e) {
    case Encoding::Windows1250:
        return cp1250::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n") + body);
    case Encoding::Utf8: return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body).toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + body, e == Encoding::Utf16LE);
    case Encoding::Utf32LE: {
        // Declared after an ASCII start: the parser decodes what follows the name of the
        // encoding in it.
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-32LE\"";
        for (const char32_t c : (QStringLiteral("?>\n") + body).toUcs4())
            for (int shift = 0; shift < 32; shift += 8)
                out.append(char((c >> shift) & 0xff));
        return out;
    }
    }
    return {};
}

// A character of the values: in UTF-16 one whose low byte is a double quote (U+0122),
// so that a scan of the bytes sees an odd number of quotes in every value.
inline QString valueCharacter(Encoding e)
{
    return e == Encoding::Windows1250 ? QStringLiteral("ą") : QStringLiteral("\u0122");
}

inline QString manyAttributes(Encoding e, int count)
{
    QString tag = QStringLiteral("<komunikat>\n<p");
    const QString v = valueCharacter(e);
    for (int i = 0; i < count; ++i)
        tag += QStringLiteral(" a%1=\"%2\"").arg(i).arg(v);
    return tag + QStringLiteral("/></komunikat>");
}

inline QString longValue(Encoding e, int length)
{
    return QStringLiteral("<komunikat v=\"") + QString(length, valueCharacter(e).at(0)) + QStringLiteral("\"/>");
}

// An ordinary document of about `bytes` bytes in the encoding: one element of plain text,
// which every reader reads in time linear in its length. A document made to stall a
// reader is measured beside it.
inline QByteArray ordinaryOfSize(Encoding e, qsizetype bytes)
{
    const qsizetype width = e == Encoding::Utf32LE ? 4 : e == Encoding::Utf16LE || e == Encoding::Utf16BE ? 2 : 1;
    const qsizetype frame = encoded(e, QStringLiteral("<komunikat></komunikat>")).size();
    return encoded(e,
                   QStringLiteral("<komunikat>") + QString(std::max<qsizetype>(0, bytes - frame) / width, QLatin1Char('x'))
                       + QStringLiteral("</komunikat>"));
}

// Elements of 250 empty attributes, one to a line: more than `nodes` nodes of a tree (each
// is 502: itself, its attributes with the texts of their values, the line break after it),
// in the fewest bytes an element stays under the attribute cap with.
inline QByteArray manyNodes(qint64 nodes)
{
    QByteArray element = "<x";
    for (int i = 0; i < 250; ++i)
        element += " a" + QByteArray::number(i) + "=\"\"";
    element += "/>\n";
    return element.repeated(nodes / 502 + 1);
}

inline QString deepNesting(int depth)
{
    return QStringLiteral("<e>").repeated(depth) + QStringLiteral("</e>").repeated(depth);
}

inline const Encoding kEncodings[] = {Encoding::Windows1250, Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE,
                                      Encoding::Utf32LE};

}  // namespace hostilexml

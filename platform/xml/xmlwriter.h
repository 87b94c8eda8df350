#pragma once
// Writing an XML document into memory, streamed through libxml2's text writer: no
// document tree is built, each element goes out as soon as it is written.
//
//   QByteArray bytes;                       // owned by the caller, appended to
//   xml::XmlWriter w(&bytes);               // Windows-1250, indented, standalone
//   w.startDocument();
//   w.startElement("komunikat");
//   w.attribute("typ", QStringLiteral("GVU"));
//   w.endElement();
//   if (!w.endDocument())
//       return fail(w.errorMessage());
//
// Text goes in as QString (Unicode) and comes out in the declared encoding. A control
// character that XML does not allow becomes a blank; a character the encoding cannot
// hold is written as a character reference (&#NNN;). Markup characters are escaped.
//
// Errors: every call answers true on success. The first failure is kept
// (hasError()/errorMessage()); every later call does nothing and answers false, so a
// caller may write a whole document and look once at the end.
#include <QByteArray>
#include <QString>
#include <memory>

struct _xmlTextWriter;

namespace xml {

class XmlWriter {
public:
    struct Options {
        QByteArray encoding = QByteArrayLiteral("Windows-1250");  // as written in the declaration
        bool indent = true;
        QByteArray indentString = QByteArrayLiteral("\t");
        bool standalone = true;  // standalone="yes" in the declaration
    };

    // Appends to *out, which must outlive the writer.
    explicit XmlWriter(QByteArray *out);
    XmlWriter(QByteArray *out, const Options &options);
    ~XmlWriter();
    XmlWriter(const XmlWriter &) = delete;
    XmlWriter &operator=(const XmlWriter &) = delete;

    // The declaration <?xml version="1.0" encoding="..." standalone="yes"?>.
    bool startDocument();
    // Closes every open element and flushes everything into the caller's buffer.
    bool endDocument();

    // Names are taken literally (a prefix such as "juv:info" is part of the name).
    bool startElement(const char *name);
    bool startElement(const QString &name);
    // Closes the innermost open element; one without content is written in short form.
    bool endElement();
    // Attributes appear in the order they are written; only right after startElement.
    bool attribute(const char *name, const QString &value);
    bool attribute(const QString &name, const QString &value);
    // Character data inside the current element.
    bool text(const QString &value);

    // Pushes what the writer still holds into the caller's buffer.
    bool flush();

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorMessage() const { return m_error; }

    // The value as it goes to the writer: the characters XML 1.0 does not allow
    // (controls other than tab, line feed and carriage return, lone surrogates,
    // U+FFFE and U+FFFF) replaced with blanks, in UTF-8.
    static QByteArray cleanUtf8(const QString &value);

private:
    bool check(int rc, const char *what);
    static void encodeClean(const QString &value, QByteArray &out);

    struct Sink;
    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<_xmlTextWriter, void (*)(_xmlTextWriter *)> m_writer;
    Options m_options;
    QString m_error;
    QByteArray m_scratch;  // the value being written, in UTF-8
};

}  // namespace xml

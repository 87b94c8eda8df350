/*
 * Turns a Recordset into the checksummed binary form laid out in recordsetfile.h, and turns that
 * form back into a Recordset. encode() writes the fields and the visible rows into a payload with
 * a big-endian QDataStream. It then wraps the payload in magic, version, length and a SHA-256
 * digest of the payload. decode() checks that envelope step by step and only then hands the
 * payload to Decoder, which reads fields, then rows, and stops at the first fault with its reason.
 * read() and write() add the file layer: AtomicFile for writing, and for reading a Fault that
 * tells an unreadable file apart from refused content.
 */
#include "platform/recordset/recordsetfile.h"

#include "platform/core/atomicfile.h"
#include "platform/core/reasons.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>

namespace {

constexpr int kMagicSize = 8;
// Magic, the quint32 version and the quint64 payload length: 8 + 4 + 8 = 20 bytes before the
// payload.
constexpr int kHeaderSize = kMagicSize + 4 + 8;
// Size of a SHA-256 digest, the trailer that follows the payload.
constexpr int kDigestSize = 32;
// Dates are saved as local wall-clock text without a zone; Decoder checks this exact 19-character
// shape when reading.
constexpr const char *kDateFormat = "yyyy-MM-dd HH:mm:ss";

// The tag numbers are the bytes written before each value, so their order must match the layout in
// recordsetfile.h; inserting a tag would change how existing files decode.
enum Tag : quint8 { TagEmpty, TagNull, TagText, TagInteger, TagCurrency, TagDecimal, TagDate, TagBoolean };
// Highest FieldType number the decoder accepts; a type byte above it is refused as a damaged field
// description.
constexpr quint8 kLastFieldType = quint8(FieldType::Binary);

QString tr(const char *text)
{
    return QCoreApplication::translate("RecordsetFile", text);
}

// Writes the count of UTF-8 bytes, not of characters, then those bytes, so a text with two-byte
// letters has a count larger than its length.
void writeText(QDataStream &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    out << quint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

// Writes a one-byte tag and then the content for kinds that have one; Missing shares TagNull, so a
// saved missing value reads back as null.
void writeValue(QDataStream &out, const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Empty:
        out << quint8(TagEmpty);
        break;
    case Value::Kind::Null:
    case Value::Kind::Missing:
        out << quint8(TagNull);
        break;
    case Value::Kind::Text:
        out << quint8(TagText);
        writeText(out, v.text());
        break;
    case Value::Kind::Integer:
        out << quint8(TagInteger) << qint64(v.integer());
        break;
    case Value::Kind::Currency:
        // Currency goes as its raw integer, so it stays exact without passing through text.
        out << quint8(TagCurrency) << qint64(v.currency().raw());
        break;
    case Value::Kind::Decimal:
        out << quint8(TagDecimal);
        // Decimal goes as text, which Decimal::parse must accept when the file is read.
        writeText(out, v.decimal().toString());
        break;
    case Value::Kind::Date:
        out << quint8(TagDate);
        writeText(out, v.dateTime().toString(QLatin1String(kDateFormat)));
        break;
    case Value::Kind::Boolean:
        out << quint8(TagBoolean) << quint8(v.boolean() ? 1 : 0);
        break;
    }
}

// Reads the payload; the first fault stops it and is kept in `error`.
class Decoder {
public:
    // The stream reads from a read-only buffer over the payload; QDataStream's default big-endian
    // order matches what encode() writes.
    explicit Decoder(const QByteArray &payload) : m_in(payload) {}

    // All field descriptions are read before any row, since the field count fixes how many values
    // each row holds; each failed read returns nullopt with its reason already kept in error.
    std::optional<Recordset> run()
    {
        quint32 fieldCount = 0;
        if (!readInt(fieldCount))
            return std::nullopt;
        std::vector<Field> fields;
        for (quint32 i = 0; i < fieldCount; ++i) {
            Field f;
            quint8 type = 0, nullable = 0;
            qint32 size = 0;
            if (!readText(f.name) || !readInt(type) || !readInt(size) || !readInt(nullable))
                return std::nullopt;
            // A negative size is refused, and nullable must be exactly 0 or 1, as encode() writes
            // it.
            if (type > kLastFieldType || size < 0 || nullable > 1)
                return fail(tr("nieprawidłowy opis pola"));
            f.type = FieldType(type);
            f.size = size;
            f.nullable = nullable == 1;
            fields.push_back(f);
        }
        quint64 rowCount = 0;
        if (!readInt(rowCount))
            return std::nullopt;
        // encode() writes zero rows for a set without fields, so rows here mean the payload did
        // not come from encode().
        if (fieldCount == 0 && rowCount != 0)
            return fail(tr("wiersze bez pól"));
        Recordset rs(std::move(fields));
        for (quint64 r = 0; r < rowCount; ++r) {
            Recordset::Row row;
            row.reserve(fieldCount);
            for (quint32 c = 0; c < fieldCount; ++c) {
                auto v = readValue();
                if (!v)
                    return std::nullopt;
                row.push_back(std::move(*v));
            }
            // appendRow takes the values as they are, without the checks setValue applies.
            rs.appendRow(std::move(row));
        }
        // Bytes left after the last row mean the counts and the content disagree, so the whole set
        // is refused instead of being returned.
        if (!m_in.atEnd())
            return fail(tr("nadmiarowe dane"));
        // Leaves the opened set on its first row.
        rs.moveFirst();
        return rs;
    }

    QString error;

private:
    QDataStream m_in;

    // Keeps only the first reason, so a later read that fails because of an earlier fault does not
    // overwrite it; nullopt_t converts to any optional, so callers can return it directly.
    std::nullopt_t fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
        return std::nullopt;
    }

    template <typename T>
    bool readInt(T &v)
    {
        m_in >> v;
        // Once the stream has run past the end its status stays bad, so every later read also
        // fails here.
        if (m_in.status() != QDataStream::Ok) {
            fail(tr("dane urwane"));
            return false;
        }
        return true;
    }

    bool readText(QString &text)
    {
        quint32 size = 0;
        if (!readInt(size))
            return false;
        // The count is compared with the bytes that remain before the buffer is allocated, so a
        // damaged count of billions in a short payload is refused without allocating that much.
        if (qint64(size) > m_in.device()->bytesAvailable()) {
            fail(tr("dane urwane"));
            return false;
        }
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        if (m_in.readRawData(bytes.data(), int(size)) != int(size)) {
            fail(tr("dane urwane"));
            return false;
        }
        // A QStringDecoder reports invalid UTF-8 through hasError(), where a plain conversion
        // would replace bad bytes without telling.
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder(bytes);
        if (decoder.hasError()) {
            fail(tr("tekst nie jest w UTF-8"));
            return false;
        }
        return true;
    }

    std::optional<Value> readValue()
    {
        quint8 tag = 0;
        if (!readInt(tag))
            return std::nullopt;
        switch (tag) {
        case TagEmpty:
            return Value();
        case TagNull:
            return Value::null();
        case TagText: {
            QString text;
            if (!readText(text))
                return std::nullopt;
            return Value(text);
        }
        case TagInteger: {
            qint64 v = 0;
            if (!readInt(v))
                return std::nullopt;
            return Value(std::int64_t(v));
        }
        case TagCurrency: {
            qint64 raw = 0;
            if (!readInt(raw))
                return std::nullopt;
            return Value(Currency::fromRaw(raw));
        }
        case TagDecimal: {
            QString text;
            if (!readText(text))
                return std::nullopt;
            const auto d = Decimal::parse(text);
            if (!d)
                return fail(tr("nieprawidłowa liczba"));
            return Value(*d);
        }
        case TagDate: {
            QString text;
            if (!readText(text))
                return std::nullopt;
            // Date and time apart: a wall-clock time is never refused for the zone.
            const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
            // left(10) and mid(11) skip index 10, so the separator is checked on its own, and the
            // length check refuses any other shape.
            if (text.size() != 19 || text.at(10) != QLatin1Char(' ') || !date.isValid() || !time.isValid())
                return fail(tr("nieprawidłowa data"));
            // QDateTime(date, time) takes the time as local time, which is how writeValue wrote
            // it.
            return Value(QDateTime(date, time));
        }
        case TagBoolean: {
            quint8 b = 0;
            if (!readInt(b))
                return std::nullopt;
            // Only 0 and 1 are accepted, as writeValue writes them.
            if (b > 1)
                return fail(tr("nieprawidłowa wartość logiczna"));
            return Value(b == 1);
        }
        default:
            return fail(tr("nieznany rodzaj wartości"));
        }
    }
};

// Callers may pass no pointer; the reason is then dropped.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

}  // namespace

// The payload is built in its own stream inside a scope, so it is complete before its length and
// digest go into the envelope.
QByteArray RecordsetFile::encode(const Recordset &rs)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        // Set explicitly; the decoding streams rely on QDataStream's default order, which is also
        // big-endian.
        out.setByteOrder(QDataStream::BigEndian);
        out << quint32(rs.fieldCount());
        for (const Field &f : rs.fields()) {
            writeText(out, f.name);
            out << quint8(f.type) << qint32(f.size) << quint8(f.nullable ? 1 : 0);
        }
        // A set without fields writes no rows, which matches the decoder's refusal of rows without
        // fields; otherwise the visible rows are taken in visible order through valueAt.
        const int rows = rs.fieldCount() == 0 ? 0 : rs.recordCount();
        out << quint64(rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < rs.fieldCount(); ++c)
                writeValue(out, rs.valueAt(r, c));
        }
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.writeRawData(Magic, kMagicSize);
    out << quint32(Version) << quint64(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    // The digest covers only the payload; decode() checks magic, version and length on their own.
    const QByteArray digest = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    out.writeRawData(digest.constData(), int(digest.size()));
    return file;
}

std::optional<Recordset> RecordsetFile::decode(const QByteArray &bytes, QString *error)
{
    // A foreign file is named as such before any length check, so a short foreign file is not
    // reported as a truncated list.
    if (bytes.size() < kMagicSize || !bytes.startsWith(QByteArray(Magic, kMagicSize))) {
        setError(error, tr("to nie jest plik listy programu"));
        return std::nullopt;
    }
    if (bytes.size() < kHeaderSize) {
        setError(error, tr("plik jest niepełny"));
        return std::nullopt;
    }
    // Reads version and length from the 12 bytes after the magic.
    QDataStream header(bytes.mid(kMagicSize, kHeaderSize - kMagicSize));
    quint32 version = 0;
    quint64 length = 0;
    header >> version >> length;
    if (version != Version) {
        setError(error, tr("nieobsługiwana wersja pliku (%1)").arg(version));
        return std::nullopt;
    }
    const quint64 available = quint64(bytes.size() - kHeaderSize);
    // length is compared with available first, so available - length cannot wrap below zero; after
    // that exactly 32 bytes must remain. For a 152-byte file available is 132: a length of 100
    // leaves 32 and passes, 110 leaves 22 (short), 90 leaves 42 (excess).
    if (length > available || available - length < quint64(kDigestSize)) {
        setError(error, tr("plik jest niepełny"));
        return std::nullopt;
    }
    if (available - length > quint64(kDigestSize)) {
        setError(error, tr("plik jest uszkodzony (nadmiarowe dane)"));
        return std::nullopt;
    }
    const QByteArray payload = bytes.mid(kHeaderSize, qsizetype(length));
    const QByteArray digest = bytes.mid(kHeaderSize + qsizetype(length), kDigestSize);
    // The checksum is verified before any parsing, so the Decoder runs only on a payload whose
    // digest matches.
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != digest) {
        setError(error, tr("plik jest uszkodzony (niezgodna suma kontrolna)"));
        return std::nullopt;
    }
    Decoder decoder(payload);
    auto rs = decoder.run();
    if (!rs)
        setError(error, tr("plik jest uszkodzony (%1)").arg(decoder.error));
    return rs;
}

bool RecordsetFile::write(const Recordset &rs, const QString &path, QString *error)
{
    return AtomicFile::write(path, encode(rs), error);
}

// Fault is set to None first, so it can be relied on after success; each failure path sets File or
// Content together with the error text.
std::optional<Recordset> RecordsetFile::read(const QString &path, QString *error, Fault *fault)
{
    const auto failed = [fault](Fault kind) {
        if (fault)
            *fault = kind;
        return std::nullopt;
    };
    if (fault)
        *fault = Fault::None;
    QFile file(path);
    // errno is cleared before each call, so the reason given comes from this call and not from an
    // earlier failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is not there may be what the caller expects (a list before its first
        // save): its absence is the caller's to tell, and the library has no more to say of it.
        const int openError = errno;
        // A missing file gets the plain system reason for ENOENT; any other open failure is
        // described through reasons::ofFile.
        setError(error,
                 tr("Nie można otworzyć pliku %1: %2")
                     .arg(QDir::toNativeSeparators(path),
                          openError == ENOENT ? reasons::system(ENOENT) : reasons::ofFile(file, openError)));
        return failed(Fault::File);
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error,
                 tr("Nie można odczytać pliku %1: %2")
                     .arg(QDir::toNativeSeparators(path), reasons::ofFile(file, errno)));
        return failed(Fault::File);
    }
    QString why;
    // The decoding reason comes back through a local string and is prefixed with the path, so the
    // caller's error names the file in every case.
    auto rs = decode(bytes, &why);
    if (!rs) {
        setError(error, tr("Nie można odczytać pliku %1: %2").arg(QDir::toNativeSeparators(path), why));
        return failed(Fault::Content);
    }
    return rs;
}

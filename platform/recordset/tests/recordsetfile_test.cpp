/*
 * Tests that a recordset written to a file or byte array reads back with the same fields and
 * values, and that truncated, damaged or foreign bytes are refused with a reason. everyKind
 * supplies rows at the edges of each field kind, and expectSame compares two sets value by value.
 * withPayload and payloadOf work on the layout the tests assume: a 12-byte header, an 8-byte
 * big-endian payload length, the payload, then a 32-byte SHA-256 of the payload. File errors must
 * name the file, and only failures other than a missing file reach the log sink.
 */
#include "platform/core/reasons.h"
#include "platform/recordset/recordsetfile.h"
#include "sample.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <limits>

using sample::dec;

namespace {

// Every kind a field can hold, at its edges.
Recordset everyKind()
{
    Recordset rs(sample::fields());
    rs.appendRow({std::numeric_limits<std::int64_t>::max(), "Źrebięć-Łąk żółć", Currency::fromRaw(-1),
                  dec("-12345678901234567890.1234567"), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), true,
                  Value::null()});
    rs.appendRow({std::numeric_limits<std::int64_t>::min(), "", Currency::fromRaw(std::numeric_limits<std::int64_t>::max()),
                  dec("0.50"), QDate(2024, 2, 29), false, Value()});
    // The third row mixes Value::null() and Value() in the same row, so a round trip must keep the
    // two apart.
    rs.appendRow({0, Value::null(), Value(), Value::null(), Value(), Value::null(), Value::null()});
    return rs;
}

void expectSame(const Recordset &a, const Recordset &b)
{
    ASSERT_EQ(a.fields(), b.fields());
    ASSERT_EQ(a.recordCount(), b.recordCount());
    for (int r = 0; r < a.recordCount(); ++r) {
        for (int c = 0; c < a.fieldCount(); ++c) {
            // Equality is of kind and content: empty, null and "" stay apart.
            EXPECT_EQ(a.valueAt(r, c), b.valueAt(r, c)) << "row " << r << " field " << c;
        }
    }
}

// Rewrites the payload and its checksum, so that only the decoding can object.
QByteArray withPayload(const QByteArray &file, const QByteArray &payload)
{
    // Keeps the 12 header bytes as they are, so the magic and version stay valid.
    QByteArray out = file.left(12);
    QByteArray length(8, '\0');
    // Writes the length most significant byte first: a 300-byte payload (0x12C) puts 0x01 at index
    // 6 and 0x2C at index 7.
    for (int i = 0; i < 8; ++i)
        length[7 - i] = char((quint64(payload.size()) >> (8 * i)) & 0xff);
    // The hash covers the payload alone, so the new length and checksum both match and only the
    // payload decoding is left to refuse it.
    out += length + payload + QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    return out;
}

QByteArray payloadOf(const QByteArray &file)
{
    // Skips the 12-byte header and the 8-byte length, and drops the 32-byte hash: a 100-byte file
    // yields the 48 bytes from offset 20.
    return file.mid(20, file.size() - 20 - 32);
}

class RecordsetFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(RecordsetFileTest, RoundTripKeepsFieldsAndEveryValue)
{
    const Recordset original = everyKind();
    QString error;
    ASSERT_TRUE(original.save(path("bazy.lst"), &error)) << error.toStdString();
    auto loaded = Recordset::open(path("bazy.lst"), &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    expectSame(original, *loaded);
    // A loaded set stands on its first row, as a freshly filled set does.
    EXPECT_EQ(loaded->absolutePosition(), 0);
    // The seven fraction digits of "-12345678901234567890.1234567" come back as scale 7.
    EXPECT_EQ(loaded->value("Ilosc").decimal().scale(), 7);  // digits kept as written
}

TEST_F(RecordsetFileTest, SavesTheVisibleRowsInVisibleOrderAndReplacesTheOldFile)
{
    Recordset rs = sample::people();
    // This first save means the second save below has to replace an existing file.
    ASSERT_TRUE(rs.save(path("lista.dat")));
    rs.sort({{"Nazwisko", true}});
    rs.setFilter([](const Recordset::RowView &r) { return r["Id"].integer() > 2; });
    ASSERT_TRUE(rs.save(path("lista.dat")));
    const auto loaded = Recordset::open(path("lista.dat"));
    ASSERT_TRUE(loaded);
    // The filter keeps ids 3, 4 and 5, and the descending name sort puts them in the order 4, 3,
    // 5.
    EXPECT_EQ(sample::ids(*loaded), (std::vector<std::int64_t>{4, 3, 5}));
    EXPECT_EQ(loaded->valueAt(1, 1), Value("Łukasiewicz"));
}

TEST_F(RecordsetFileTest, EmptySetRoundTrips)
{
    const QByteArray bytes = RecordsetFile::encode(Recordset(sample::fields()));
    const auto rs = RecordsetFile::decode(bytes);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->fields(), sample::fields());
    EXPECT_TRUE(rs->bof() && rs->eof());
}

TEST_F(RecordsetFileTest, EveryTruncationIsRefused)
{
    const QByteArray bytes = RecordsetFile::encode(everyKind());
    // Tries every proper prefix of the encoding, the empty one included; each must fail and give a
    // non-empty error.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        QString error;
        EXPECT_FALSE(RecordsetFile::decode(bytes.left(n), &error)) << "length " << n;
        EXPECT_FALSE(error.isEmpty()) << "length " << n;
    }
}

TEST_F(RecordsetFileTest, DamagedOrForeignFilesAreRefusedWithAReason)
{
    const QByteArray good = RecordsetFile::encode(everyKind());
    const QByteArray payload = payloadOf(good);
    ASSERT_TRUE(RecordsetFile::decode(withPayload(good, payload)));  // the helper itself is sound

    QByteArray flipped = good;
    // Flips one bit past the 20-byte header, so the stored checksum no longer matches the bytes.
    flipped[40] = char(flipped[40] ^ 0x10);
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray newerVersion = good;
    // Byte 11 is the last header byte, which the test treats as the version.
    newerVersion[11] = 2;
    // The first value tag of the first row follows the field list; find it by encoding
    // the fields alone.
    const qsizetype firstTag = payloadOf(RecordsetFile::encode(Recordset(sample::fields()))).size();
    QByteArray badTag = payload;
    badTag[firstTag] = char(42);
    QByteArray badType = payload;
    badType[4 + 4 + 2] = char(9);  // type of the field "Id"
    // The extra zero byte is counted in the length and covered by the checksum, so only the
    // decoder can notice it is left over.
    QByteArray extra = payload + QByteArray(1, '\0');

    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"a flipped bit", flipped, "suma kontrolna"},
        {"a byte appended after the checksum", good + QByteArray(1, '\0'), "nadmiarowe"},
        {"another magic", wrongMagic, "nie jest plik listy"},
        {"a text file", QByteArray("Nazwa;Plik\nbaza;baza.mdb\n"), "nie jest plik listy"},
        {"a newer version", newerVersion, "wersja"},
        {"an unknown value tag", withPayload(good, badTag), "rodzaj"},
        {"an unknown field type", withPayload(good, badType), "pola"},
        {"payload bytes left over", withPayload(good, extra), "nadmiarowe"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(RecordsetFile::decode(c.bytes, &error)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
    }
}

TEST_F(RecordsetFileTest, FileErrorsNameTheFile)
{
    QStringList logged;
    reasons::setLogSink([&logged](const QString &text) { logged << text; });
    // The destructor clears the sink even when an ASSERT returns early, so later tests never write
    // into the destroyed logged list.
    struct SinkOff {
        ~SinkOff() { reasons::setLogSink({}); }
    } sinkOff;

    // A file that is not there is an answer for the caller to judge (a list before its first
    // save): it is told, and nothing goes to the log.
    QString error;
    EXPECT_FALSE(Recordset::open(path("brak.lst"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("brak.lst")));
    EXPECT_TRUE(error.endsWith(reasons::system(ENOENT))) << error.toStdString();
    EXPECT_TRUE(logged.isEmpty()) << logged.join(QLatin1Char('\n')).toStdString();

    // What else keeps it from being read is logged in the library's words, after the file.
    ASSERT_TRUE(QDir().mkpath(path("folder.lst")));
    EXPECT_FALSE(Recordset::open(path("folder.lst"), &error));
    EXPECT_TRUE(error.endsWith(reasons::system(EISDIR))) << error.toStdString();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(path("folder.lst") + QStringLiteral(": ") + reasons::system(EISDIR)))
        << logged[0].toStdString();

    {
        QFile f(path("obcy.lst"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Thirty bytes cannot hold a payload and its 32-byte hash, so the file reads as
        // incomplete.
        f.write(RecordsetFile::encode(everyKind()).left(30));
    }
    EXPECT_FALSE(Recordset::open(path("obcy.lst"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("obcy.lst")) && error.contains(QString::fromUtf8("niepełny")))
        << error.toStdString();

    // The folder brak does not exist, so the save fails and its error still has to name the file.
    EXPECT_FALSE(everyKind().save(path("brak/bazy.lst"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("bazy.lst")));
}

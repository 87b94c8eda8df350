/*
 * Holds a column of Values as 64-bit cells: a 4-bit tag in the top bits and a 60-bit payload.
 * Small integers, money, booleans and small decimals sit in the payload itself. Texts are copied
 * into shared char16_t blocks and addressed by block, offset and length, or kept whole in
 * m_longTexts when they don't fit those fields. Wall-clock dates are shared per instant in
 * m_dates, and anything else is copied into m_boxed. Cells live in blocks of kCellsPerBlock; push
 * encodes and appends, get rebuilds a Value, and text and compare read texts and dates in place.
 */
#include "platform/recordset/cellcolumn.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

constexpr int kTagShift = 60;
constexpr std::uint64_t kPayloadMask = (std::uint64_t(1) << kTagShift) - 1;
// The signed range of 60 bits, ±2^59, so signedPayload gives the value back intact.
constexpr std::int64_t kSmallMax = (std::int64_t(1) << 59) - 1;
constexpr std::int64_t kSmallMin = -(std::int64_t(1) << 59);
// A text's place: block (20 bits), offset in it (16), length (24).
constexpr std::uint64_t kMaxBlocks = std::uint64_t(1) << 20;
constexpr std::uint64_t kMaxLength = std::uint64_t(1) << 24;
// A decimal's mantissa in 55 bits beside its scale in 5.
constexpr std::int64_t kMantissaMax = (std::int64_t(1) << 54) - 1;
// 55 signed bits leave the low 5 for the scale.
constexpr std::int64_t kMantissaMin = -(std::int64_t(1) << 54);
constexpr std::int64_t kMsPerDay = 86400000;

inline std::uint64_t tagOf(std::uint64_t cell) { return cell >> kTagShift; }
inline std::uint64_t payloadOf(std::uint64_t cell) { return cell & kPayloadMask; }
// Shifting left by 4 drops the tag and the arithmetic right shift copies bit 59 back up. For
// example, -1 stored as sixty one-bits comes back as -1.
inline std::int64_t signedPayload(std::uint64_t cell) { return std::int64_t(cell << 4) >> 4; }
inline std::uint64_t make(std::uint64_t tag, std::uint64_t payload) { return (tag << kTagShift) | (payload & kPayloadMask); }
inline bool small(std::int64_t v) { return v >= kSmallMin && v <= kSmallMax; }

}  // namespace

CellColumn::Cell &CellColumn::appendCell()
{
    // True also at size 0, so the first cell opens the first block.
    if (m_size % kCellsPerBlock == 0) {
        m_cells.emplace_back();
        // The first block grows with the list; the later ones are full size at once.
        if (m_cells.size() > 1)
            m_cells.back().reserve(kCellsPerBlock);
    }
    ++m_size;
    return m_cells.back().emplace_back();
}

CellColumn::Cell CellColumn::box(const Value &v)
{
    m_boxed.push_back(v);
    // The payload is the Value's index in m_boxed.
    return make(Boxed, std::uint64_t(m_boxed.size() - 1));
}

CellColumn::TextBlock &CellColumn::textRoom(std::size_t n)
{
    // When a new block is started, the unused tail of the old one is left empty.
    if (m_text.empty() || m_text.back().capacity - m_text.back().used < n) {
        // Blocks double up to their full size; a text longer than a block gets a block of
        // its own.
        const std::size_t next = m_text.empty() ? kFirstChars : std::min(kCharsPerBlock, 2 * m_text.back().capacity);
        const std::size_t capacity = std::max(n, next);
        // The characters are left uninitialised; only the first used of them are ever read.
        m_text.push_back({std::make_unique_for_overwrite<char16_t[]>(capacity), capacity, 0});
    }
    return m_text.back();
}

CellColumn::Cell CellColumn::textCell(std::size_t offset, std::size_t length, QStringView text)
{
    const std::size_t block = m_text.size() - 1;
    // The block index, the offset and the length must each fit their field (20, 16 and 24 bits);
    // otherwise the whole text is kept as a string in m_longTexts.
    if (block >= kMaxBlocks || offset > 0xffff || length >= kMaxLength) {
        m_longTexts.push_back(text.toString());
        return make(LongText, std::uint64_t(m_longTexts.size() - 1));
    }
    // Example: block 2, offset 10, length 5 gives (2 << 40) | (10 << 24) | 5.
    return make(Text, (std::uint64_t(block) << 40) | (std::uint64_t(offset) << 24) | std::uint64_t(length));
}

CellColumn::Cell CellColumn::storeText(QStringView text)
{
    const std::size_t n = std::size_t(text.size());
    TextBlock &block = textRoom(n);
    const std::size_t offset = block.used;
    std::copy_n(reinterpret_cast<const char16_t *>(text.data()), n, block.chars.get() + offset);
    block.used += n;
    return textCell(offset, n, QStringView(block.chars.get() + offset, qsizetype(n)));
}

void CellColumn::pushUtf8(QByteArrayView utf8)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    TextBlock &block = textRoom(std::size_t(utf8.size()));
    const std::size_t offset = block.used;
    auto *start = reinterpret_cast<QChar *>(block.chars.get() + offset);
    // With ConvertInitialBom, a leading byte-order mark is kept as a character instead of being
    // dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const std::size_t n = std::size_t(decoder.appendToBuffer(start, utf8) - start);
    block.used += n;
    const Cell c = textCell(offset, n, QStringView(start, qsizetype(n)));
    appendCell() = c;
}

CellColumn::Cell CellColumn::encode(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Empty:
        return make(Empty, 0);
    case Value::Kind::Null:
        return make(Null, 0);
    case Value::Kind::Missing:
        return make(Missing, 0);
    case Value::Kind::Text:
        return storeText(v.text());
    case Value::Kind::Integer:
        // Integers outside ±2^59 are boxed whole.
        return small(v.integer()) ? make(Integer, std::uint64_t(v.integer())) : box(v);
    case Value::Kind::Currency:
        return small(v.currency().raw()) ? make(Money, std::uint64_t(v.currency().raw())) : box(v);
    case Value::Kind::Boolean:
        return make(Boolean, v.boolean() ? 1 : 0);
    case Value::Kind::Decimal: {
        const Decimal d = v.decimal();
        if (d.mantissa() >= kMantissaMin && d.mantissa() <= kMantissaMax)
            return make(SmallDecimal, (std::uint64_t(std::int64_t(d.mantissa())) << 5) | std::uint64_t(d.scale()));
        return box(v);
    }
    case Value::Kind::Date:
        return encodeDate(v);
    }
    // Reached only for a kind not listed above; it is stored as Null.
    return make(Null, 0);
}

CellColumn::Cell CellColumn::encodeDate(const Value &v)
{
    // A wall-clock date and time (as the stored dates are) is keyed by its day and
    // millisecond; any other kind of date keeps its own form.
    const QDateTime dt = v.dateTime();
    // Invalid dates and dates not in local time are boxed, keeping their own form.
    if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime)
        return box(v);
    // Example: a time of 00:00:01.500 gives jd × 86,400,000 + 1500, where jd is the date's Julian
    // day.
    const std::int64_t key = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
    // Equal keys share one entry; the first Value given for that instant is the one kept and
    // returned.
    const auto [at, added] = m_dateIndex.try_emplace(key, std::uint32_t(m_dates.size()));
    if (added)
        m_dates.push_back({v, key});
    return make(Date, at->second);
}

void CellColumn::push(const Value &v)
{
    const Cell c = encode(v);
    appendCell() = c;
}

void CellColumn::pushFrom(const CellColumn &other, std::size_t row)
{
    // Text, boxed and date cells point into the other column's storage, so they are stored again
    // here; every other tag is copied bit for bit.
    const Cell from = other.cell(row);
    switch (tagOf(from)) {
    case Text:
    case LongText: {
        const Cell c = storeText(other.text(row));
        appendCell() = c;
        return;
    }
    case Boxed:
        push(other.m_boxed[std::size_t(payloadOf(from))]);
        return;
    case Date:
        push(other.m_dates[std::size_t(payloadOf(from))].value);
        return;
    default:
        appendCell() = from;
    }
}

Value::Kind CellColumn::kind(std::size_t row) const
{
    const Cell c = cell(row);
    switch (tagOf(c)) {
    case Null: return Value::Kind::Null;
    case Empty: return Value::Kind::Empty;
    case Missing: return Value::Kind::Missing;
    case Text:
    case LongText: return Value::Kind::Text;
    case Integer: return Value::Kind::Integer;
    case Money: return Value::Kind::Currency;
    case Boolean: return Value::Kind::Boolean;
    case SmallDecimal: return Value::Kind::Decimal;
    case Date: return Value::Kind::Date;
    // A boxed cell reports the kind of the Value it holds.
    default: return m_boxed[std::size_t(payloadOf(c))].kind();
    }
}

Value CellColumn::get(std::size_t row) const
{
    const Cell c = cell(row);
    switch (tagOf(c)) {
    case Null:
        return Value::null();
    case Empty:
        return Value();
    case Missing:
        return Value::missing();
    case Text:
        return Value(text(row).toString());
    case LongText:
        return Value(m_longTexts[std::size_t(payloadOf(c))]);
    case Integer:
        return Value(signedPayload(c));
    case Money:
        return Value(Currency::fromRaw(signedPayload(c)));
    case Boolean:
        return Value(payloadOf(c) != 0);
    case SmallDecimal: {
        const std::int64_t packed = signedPayload(c);
        // packed >> 5 keeps the mantissa's sign; the low 5 bits are the scale.
        return Value(Decimal::fromParts(__int128(packed >> 5), int(packed & 0x1f)));
    }
    case Date:
        return m_dates[std::size_t(payloadOf(c))].value;
    default:
        return m_boxed[std::size_t(payloadOf(c))];
    }
}

void CellColumn::set(std::size_t row, const Value &v)
{
    // An edited text keeps the string it was given: a set filled field by field (an
    // order's positions) is read back at once, and a shared string is neither copied in
    // nor made again when read.
    if (v.kind() == Value::Kind::Text) {
        // Every text given to set goes to m_longTexts whatever its length, so text(row) returns a
        // view into that string.
        m_longTexts.push_back(v.text());
        cell(row) = make(LongText, std::uint64_t(m_longTexts.size() - 1));
        return;
    }
    cell(row) = encode(v);
}

QStringView CellColumn::text(std::size_t row) const
{
    const Cell c = cell(row);
    const std::uint64_t tag = tagOf(c);
    if (tag == LongText)
        return QStringView(m_longTexts[std::size_t(payloadOf(c))]);
    // Cells that hold no text give an empty view.
    if (tag != Text)
        return {};
    const std::uint64_t place = payloadOf(c);
    const TextBlock &block = m_text[std::size_t(place >> 40)];
    // Bits 24–39 are the offset and the low 24 bits are the length.
    return QStringView(block.chars.get() + ((place >> 24) & 0xffff), qsizetype(place & (kMaxLength - 1)));
}

int CellColumn::compare(std::size_t a, std::size_t b) const
{
    const Cell x = cell(a), y = cell(b);
    const auto isText = [](Cell c) { return tagOf(c) == Text || tagOf(c) == LongText; };
    // Two texts are compared through views, without building Values.
    if (isText(x) && isText(y))
        return Value::compareTexts(text(a), text(b));
    if (tagOf(x) == Date && tagOf(y) == Date) {
        // Two local dates are compared by their day-and-millisecond keys; a boxed date falls
        // through to Value::compare.
        const std::int64_t p = m_dates[std::size_t(payloadOf(x))].key, q = m_dates[std::size_t(payloadOf(y))].key;
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    return Value::compare(get(a), get(b));
}

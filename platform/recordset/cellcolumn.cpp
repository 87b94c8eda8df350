#include "platform/recordset/cellcolumn.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// A text cell's place: its block in the high half of the payload, its offset in the low.
std::int64_t textPlace(std::size_t block, std::size_t offset)
{
    return std::int64_t((std::uint64_t(block) << 32) | std::uint64_t(offset));
}

}  // namespace

CellColumn::Cell &CellColumn::appendCell()
{
    if (m_size % kCellsPerBlock == 0)
        m_cells.push_back(std::make_unique_for_overwrite<Cell[]>(kCellsPerBlock));
    return cell(m_size++);
}

CellColumn::TextBlock &CellColumn::textRoom(std::size_t n)
{
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("recordset text too long");
    if (m_text.empty() || m_text.back().capacity - m_text.back().used < n) {
        // A text longer than a block gets a block of its own.
        const std::size_t capacity = std::max(n, kCharsPerBlock);
        if (m_text.size() >= std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("recordset column too large");
        m_text.push_back({std::make_unique_for_overwrite<char16_t[]>(capacity), capacity, 0});
    }
    return m_text.back();
}

CellColumn::Cell CellColumn::storeText(QStringView text)
{
    const std::size_t n = std::size_t(text.size());
    TextBlock &block = textRoom(n);
    std::copy_n(reinterpret_cast<const char16_t *>(text.data()), n, block.chars.get() + block.used);
    Cell c{};
    c.kind = Value::Kind::Text;
    c.payload = textPlace(m_text.size() - 1, block.used);
    c.length = std::uint32_t(n);
    block.used += n;
    return c;
}

void CellColumn::pushUtf8(QByteArrayView utf8)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    TextBlock &block = textRoom(std::size_t(utf8.size()));
    auto *start = reinterpret_cast<QChar *>(block.chars.get() + block.used);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar *end = decoder.appendToBuffer(start, utf8);
    Cell c{};
    c.kind = Value::Kind::Text;
    c.payload = textPlace(m_text.size() - 1, block.used);
    c.length = std::uint32_t(end - start);
    block.used += std::size_t(end - start);
    appendCell() = c;
}

CellColumn::Cell CellColumn::encode(const Value &v)
{
    Cell c{};
    c.kind = v.kind();
    switch (c.kind) {
    case Value::Kind::Empty:
    case Value::Kind::Null:
    case Value::Kind::Missing:
        break;
    case Value::Kind::Text:
        return storeText(v.text());
    case Value::Kind::Integer:
        c.payload = v.integer();
        break;
    case Value::Kind::Currency:
        c.payload = v.currency().raw();
        break;
    case Value::Kind::Boolean:
        c.payload = v.boolean() ? 1 : 0;
        break;
    case Value::Kind::Decimal:
    case Value::Kind::Date:
        c.payload = std::int64_t(m_boxed.size());
        m_boxed.push_back(v);
        break;
    }
    return c;
}

void CellColumn::push(const Value &v)
{
    const Cell c = encode(v);
    appendCell() = c;
}

void CellColumn::pushFrom(const CellColumn &other, std::size_t row)
{
    const Cell &from = other.cell(row);
    switch (from.kind) {
    case Value::Kind::Text: {
        const Cell c = storeText(other.text(row));
        appendCell() = c;
        return;
    }
    case Value::Kind::Decimal:
    case Value::Kind::Date:
        push(other.m_boxed[std::size_t(from.payload)]);
        return;
    default:
        appendCell() = from;
    }
}

Value CellColumn::get(std::size_t row) const
{
    const Cell &c = cell(row);
    switch (c.kind) {
    case Value::Kind::Empty:
        return Value();
    case Value::Kind::Null:
        return Value::null();
    case Value::Kind::Missing:
        return Value::missing();
    case Value::Kind::Text:
        return Value(text(row).toString());
    case Value::Kind::Integer:
        return Value(c.payload);
    case Value::Kind::Currency:
        return Value(Currency::fromRaw(c.payload));
    case Value::Kind::Boolean:
        return Value(c.payload != 0);
    case Value::Kind::Decimal:
    case Value::Kind::Date:
        return m_boxed[std::size_t(c.payload)];
    }
    return Value::null();
}

void CellColumn::set(std::size_t row, const Value &v)
{
    cell(row) = encode(v);
}

QStringView CellColumn::text(std::size_t row) const
{
    const Cell &c = cell(row);
    if (c.kind != Value::Kind::Text)
        return {};
    const auto place = std::uint64_t(c.payload);
    const TextBlock &block = m_text[std::size_t(place >> 32)];
    return QStringView(block.chars.get() + (place & 0xffffffffu), qsizetype(c.length));
}

int CellColumn::compare(std::size_t a, std::size_t b) const
{
    if (cell(a).kind == Value::Kind::Text && cell(b).kind == Value::Kind::Text)
        return Value::compareTexts(text(a), text(b));
    return Value::compare(get(a), get(b));
}

#pragma once
// The cells of one recordset field for every stored row, held compactly: a small fixed
// cell per row and the texts of the column end to end in one buffer. A list of a hundred
// thousand rows is then a few allocations instead of one variant and one string per
// cell; a Value is made only when a cell is read.
#include "platform/value/value.h"
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CellColumn {
public:
    std::size_t size() const { return m_size; }

    void push(const Value &v);
    // A text given as UTF-8, decoded straight into the column (as QString::fromUtf8 would).
    void pushUtf8(QByteArrayView utf8);
    // The cell of another column (of the same field), copied without making a Value.
    void pushFrom(const CellColumn &other, std::size_t row);
    Value get(std::size_t row) const;
    // Replaces a cell. What it held stays until the column goes.
    void set(std::size_t row, const Value &v);

    Value::Kind kind(std::size_t row) const;
    // The text of a Text cell without copying it; empty for every other kind.
    QStringView text(std::size_t row) const;
    // Value::compare of two cells of the column; texts are compared in place.
    int compare(std::size_t a, std::size_t b) const;

private:
    // A cell is one 64-bit word: the kind in its top four bits and the value in the other
    // sixty (whole numbers, raw money, decimals with a small mantissa, a text's block,
    // offset and length, a date's place among the column's dates). What does not fit is
    // boxed.
    using Cell = std::uint64_t;
    enum Tag : std::uint64_t { Null, Empty, Missing, Text, Integer, Money, Boolean, SmallDecimal, Date, Boxed, LongText };

    // Cells live in blocks of a fixed size that are never moved once full, texts in blocks
    // that never move: growing a column of a long list neither copies what it holds nor
    // touches its pages again. The first blocks start small, for the many lists of a row
    // or two.
    static constexpr std::size_t kCellsPerBlock = 8192;
    static constexpr std::size_t kCharsPerBlock = 32768;
    static constexpr std::size_t kFirstChars = 256;
    std::vector<std::vector<Cell>> m_cells;
    std::size_t m_size = 0;
    struct TextBlock {
        std::unique_ptr<char16_t[]> chars;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    std::vector<TextBlock> m_text;
    // Values with no one-word form; texts too long for a text's place, and edited ones.
    std::vector<Value> m_boxed;
    std::vector<QString> m_longTexts;
    // The column's dates, each once: a month's rows share their days and times, and a
    // date read back is then a copy, not a date and time worked out again. The key orders
    // them as wall-clock times.
    struct DateEntry {
        Value value;
        std::int64_t key;
    };
    std::vector<DateEntry> m_dates;
    std::unordered_map<std::int64_t, std::uint32_t> m_dateIndex;

    const Cell &cell(std::size_t row) const { return m_cells[row / kCellsPerBlock][row % kCellsPerBlock]; }
    Cell &cell(std::size_t row) { return m_cells[row / kCellsPerBlock][row % kCellsPerBlock]; }
    Cell &appendCell();
    Cell encode(const Value &v);
    Cell encodeDate(const Value &v);
    Cell box(const Value &v);
    // A text's cell, once its characters stand at `offset` of the last block.
    Cell textCell(std::size_t offset, std::size_t length, QStringView text);
    Cell storeText(QStringView text);
    // Room for `n` more characters in the last text block.
    TextBlock &textRoom(std::size_t n);
};

/*
 * Checks describeStyle against a table of style numbers, and qtNameFilters against pipe-separated
 * filter strings. A style number is a sum: the low part picks the buttons, 16, 32, 48 and 64 pick
 * the icon, and 256 or 512 make the second or third button the default.
 */
#include "platform/ui/messageboxspec.h"
#include <gtest/gtest.h>

using namespace ui;

namespace {

// What describeStyle must give for one style number.
struct StyleCase {
    int style;
    MsgIcon icon;
    std::vector<int> buttons;
    int defaultButton;
    int escapeButton;
};

// For example, 292 = 256 + 32 + 4: 4 gives Yes and No, 32 the question icon, and 256 makes No the
// default. Escape is also No, as there is no Cancel. 6 + 80 names no known button set and no known
// icon (80 is 16 + 64), so it shows OK with no icon.
const StyleCase kStyles[] = {
    // The styles the program uses.
    {16, MsgIcon::Critical, {MsgOk}, MsgOk, MsgOk},
    {48, MsgIcon::Warning, {MsgOk}, MsgOk, MsgOk},
    {64, MsgIcon::Information, {MsgOk}, MsgOk, MsgOk},
    {36, MsgIcon::Question, {MsgYes, MsgNo}, MsgYes, MsgNo},
    {292, MsgIcon::Question, {MsgYes, MsgNo}, MsgNo, MsgNo},
    {MsgWarningYesNoDefaultNo, MsgIcon::Warning, {MsgYes, MsgNo}, MsgNo, MsgNo},
    {35, MsgIcon::Question, {MsgYes, MsgNo, MsgCancel}, MsgYes, MsgCancel},
    // The rest of the scheme.
    {0, MsgIcon::None, {MsgOk}, MsgOk, MsgOk},
    {1 + 256, MsgIcon::None, {MsgOk, MsgCancel}, MsgCancel, MsgCancel},
    {2 + 48 + 512, MsgIcon::Warning, {MsgAbort, MsgRetry, MsgIgnore}, MsgIgnore, MsgAbort},
    {3 + 32 + 512, MsgIcon::Question, {MsgYes, MsgNo, MsgCancel}, MsgCancel, MsgCancel},
    {5 + 16, MsgIcon::Critical, {MsgRetry, MsgCancel}, MsgRetry, MsgCancel},
    // A default beyond the last button falls back to the first; unknown sets show OK.
    {4 + 512, MsgIcon::None, {MsgYes, MsgNo}, MsgYes, MsgNo},
    {64 + 256, MsgIcon::Information, {MsgOk}, MsgOk, MsgOk},
    {6 + 80, MsgIcon::None, {MsgOk}, MsgOk, MsgOk},
};

}  // namespace

TEST(MessageBoxSpec, StyleTable)
{
    for (const StyleCase &c : kStyles) {
        // One test walks every row, so the style number is put into any failure message.
        SCOPED_TRACE(c.style);
        const MessageBoxSpec spec = describeStyle(c.style);
        EXPECT_EQ(spec.icon, c.icon);
        EXPECT_EQ(spec.buttons, c.buttons);
        EXPECT_EQ(spec.defaultButton, c.defaultButton);
        EXPECT_EQ(spec.escapeButton, c.escapeButton);
    }
}

TEST(QtNameFilters, PairsBecomeQtFilters)
{
    struct Case {
        const char *filter;
        QStringList expected;
    };
    // A description without its pattern gets it appended in parentheses, semicolons become spaces,
    // a lone pattern stands without description, and a pair with no pattern or a trailing
    // description alone yields nothing.
    const Case cases[] = {
        {"", {}},
        {"Pliki XML (*.xml)|*.xml", {"Pliki XML (*.xml)"}},
        {"CSV (rozdzielony przecinkami) (*.csv)|*.csv|Arkusz Excel (*.xls)|*.xls",
         {"CSV (rozdzielony przecinkami) (*.csv)", "Arkusz Excel (*.xls)"}},
        {"Komunikat|*.xml", {"Komunikat (*.xml)"}},
        {"Archiwa (*.zip;*.xml)|*.zip;*.xml", {"Archiwa (*.zip *.xml)"}},
        {"Wszystkie pliki (*.*)|*.xml", {"Wszystkie pliki (*.*) (*.xml)"}},
        {"|*.txt|Bez wzorca|", {"(*.txt)"}},
        {"Niedokończony", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        // fromUtf8 keeps the non-ASCII letters of the descriptions.
        EXPECT_EQ(qtNameFilters(QString::fromUtf8(c.filter)), c.expected);
    }
}

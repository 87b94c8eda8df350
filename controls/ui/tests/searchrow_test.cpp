/*
 * Tests that SearchRow::make builds the caption, search box and button as named children of the
 * window, whichever button name it is given, and that placeDesigned puts them at their designed
 * twips positions.
 */
#include "controls/ui/searchrow.h"

#include "controls/ui/twips.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

TEST(SearchRowTest, MakesTheNamedControlsOfTheWindow)
{
    QWidget window;
    // Both names give the same row; only the button's object name follows the argument.
    for (const char *name : {"cmdSearch", "cmdSzukaj"}) {
        const SearchRow row = SearchRow::make(&window, name);
        EXPECT_EQ(row.label->parent(), &window);
        EXPECT_EQ(row.label->objectName(), QStringLiteral("Label1"));
        EXPECT_EQ(row.label->text(), QStringLiteral("Wpisz szukany ciąg znaków :"));
        EXPECT_EQ(row.box->objectName(), QStringLiteral("txtSearch"));
        EXPECT_EQ(row.button->objectName(), QLatin1String(name));
        EXPECT_EQ(row.button->text(), QStringLiteral("&Szukaj (F3)"));
        EXPECT_FALSE(row.button->autoDefault());
    }
}

TEST(SearchRowTest, DesignedPlaceIsTheWindowsTopLeft)
{
    QWidget window;
    const SearchRow row = SearchRow::make(&window);
    row.placeDesigned();
    // twips::rect divides each value by 15, so 2580 becomes 172 pixels from the left.
    EXPECT_EQ(row.box->geometry(), twips::rect(2580, 150, 3345, 315));
    EXPECT_EQ(row.button->geometry(), twips::rect(5970, 150, 1395, 345));
    // The caption is not cut.
    EXPECT_EQ(row.label->pos(), QPoint(twips::px(150), twips::px(180)));
    // The caption must be at least as wide as its size hint, so that none of the text is cut off.
    EXPECT_GE(row.label->width(), row.label->sizeHint().width());
}

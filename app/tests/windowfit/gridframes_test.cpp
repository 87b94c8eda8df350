// The checker of the grids' frames: a frame drawn astride the grid's edges, as Qt's Fusion
// style draws it, loses sides at a scale of a quarter where the grid stands between pixels,
// and the program's style keeps them; a grid larger than the view of its scrolled area, or
// standing beyond its holder, is cut.
#include "app/tests/windowfit/gridframes.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QTableView *grid(QWidget &parent, QStandardItemModel &model)
{
    auto *g = new QTableView(&parent);
    g->setObjectName(QStringLiteral("dgSrodki"));
    g->setModel(&model);
    return g;
}

TEST(GridFrames, SeesTheSidesAFrameAstrideTheEdgesLosesAtAQuarter)
{
    QStandardItemModel model(4, 3);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    const struct {
        const char *kind;
        QStyle *style;
        QRect at;
        const char *unseen;  // the sides lost at a quarter
    } cases[] = {
        // Fusion strokes the line of each side along the pixel next to the far edge: at 11
        // pixels from the window's edge, 13.75 of the screen's, the top and left lines fall
        // outside the grid; its right one, at 310 (387.5), under the scroll bar.
        {"Fusion's frame at an odd place", fusion.get(), QRect(11, 11, 300, 90), "top left right"},
        // At 12 (15) the top and left lines keep their pixel; the right and bottom ones, at
        // 311 and 99 (388.75 and 123.75), lie under the scroll bars.
        {"Fusion's frame at whole pixels", fusion.get(), QRect(12, 12, 300, 88), "bottom right"},
        {"the program's frame at an odd place", QApplication::style(), QRect(11, 11, 300, 90), ""},
        {"the program's frame at whole pixels", QApplication::style(), QRect(12, 12, 300, 88), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QDialog d;
        d.resize(400, 200);
        QTableView *g = grid(d, model);
        g->setStyle(c.style);
        g->setGeometry(c.at);
        d.show();
        ASSERT_TRUE(testsupport::activate(d));
        EXPECT_TRUE(windowfit::unseenGridFrames(d, 1.0).isEmpty());
        const QStringList faults = windowfit::unseenGridFrames(d, 1.25);
        QStringList sides;
        for (const char *side : {"top", "bottom", "left", "right"})
            if (!faults.filter(QStringLiteral("dgSrodki shows no %1 border").arg(QLatin1String(side))).isEmpty())
                sides << QLatin1String(side);
        EXPECT_EQ(sides.join(QLatin1Char(' ')).toStdString(), c.unseen) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(windowfit::cutGridFrames(d).isEmpty());
    }
}

// The contents of a scrolled area of 400 by 150 in the dialog, to be filled.
QWidget *scrolledContent(QDialog &d)
{
    auto *area = new QScrollArea(&d);
    area->setGeometry(0, 0, 400, 150);
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    area->setWidget(content);  // owned by the area
    return content;
}

TEST(GridFrames, SeesAGridCutByWhatHoldsIt)
{
    QStandardItemModel model(4, 3);
    const struct {
        const char *kind;
        std::function<void(QDialog &)> make;
        const char *fault;  // null: none
    } cases[] = {
        {"a grid taller than the view of its scrolled area",
         [&model](QDialog &d) {
             QWidget *content = scrolledContent(d);
             auto *layout = new QVBoxLayout(content);
             grid(*content, model)->setMinimumHeight(200);
             layout->addWidget(content->findChild<QTableView *>());
         },
         "is larger than the view of its scrolled area"},
        {"a grid within the view of its scrolled area, scrolled out of it",
         [&model](QDialog &d) {
             QWidget *content = scrolledContent(d);
             content->setMinimumHeight(400);
             grid(*content, model)->setGeometry(10, 250, 300, 100);
         },
         nullptr},
        {"a grid shown in part by the view of its scrolled area",
         [&model](QDialog &d) {
             QWidget *content = scrolledContent(d);
             content->setMinimumHeight(400);
             grid(*content, model)->setGeometry(10, 100, 300, 100);
         },
         "is cut by the edge of the view of its scrolled area"},
        {"a grid standing beyond its panel",
         [&model](QDialog &d) {
             auto *panel = new QWidget(&d);
             panel->setGeometry(10, 10, 300, 100);
             grid(*panel, model)->setGeometry(0, 0, 300, 110);
         },
         "is cut by QWidget"},
        {"a grid within its panel",
         [&model](QDialog &d) {
             auto *panel = new QWidget(&d);
             panel->setGeometry(10, 10, 300, 120);
             grid(*panel, model)->setGeometry(0, 0, 300, 110);
         },
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QDialog d;
        d.resize(420, 200);
        c.make(d);
        d.show();
        ASSERT_TRUE(testsupport::activate(d));
        const QStringList faults = windowfit::cutGridFrames(d);
        if (c.fault) {
            ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(faults.front().contains(QLatin1String("dgSrodki"))) << faults.front().toStdString();
            EXPECT_TRUE(faults.front().contains(QLatin1String(c.fault))) << faults.front().toStdString();
        } else {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

}  // namespace

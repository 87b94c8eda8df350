// The checker of what the screen cuts off a window: a window taller than the screen, and a
// button the window's own edge cuts, are each seen; the same window with room passes.
#include "app/tests/windowfit/screenfit.h"
#include "app/tests/windowfit/smallscreen.h"
#include "testsupport/uitest.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each case builds its dialog twice, cramped and roomy, shows and activates it, then runs
// offScreenParts on it. The cramped dialog must give each expected line exactly once, matched at
// the line's start; the roomy one must give no line at all. The second test buries a button below
// forty fields in a scrolled area, expects only the line for that button, then scrolls to it and
// expects nothing. The first test asserts the screen is kSmallestScreen, since its cramped heights
// are reckoned from that size.
TEST(ScreenFit, SeesWhatTheScreenOrTheWindowCutsOff)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // On any other screen the cramped heights below would not overflow, and the cramped cases
    // would pass for no reason.
    ASSERT_EQ(screen, windowfit::kSmallestScreen) << screen.width() << "x" << screen.height();
    const struct {
        const char *name;
        std::function<void(QDialog &, bool cramped)> make;
        QStringList faults;  // the starts of lines the cramped window gives
    } cases[] = {
        {"taller than the screen",
         [](QDialog &d, bool cramped) {
             auto *layout = new QVBoxLayout(&d);
             layout->addWidget(new QTableView(&d), 1);
             auto *exit = new QPushButton(QStringLiteral("&Wyjście"), &d);
             exit->setObjectName(QStringLiteral("cmdExit"));
             layout->addWidget(exit);
             // Forty pixels past the available height push both the frame and the exit button,
             // laid out at the bottom, beyond the screen; 500 fits with room.
             d.resize(500, cramped ? windowfit::kSmallestScreen.height() + 40 : 500);
         },
         {QStringLiteral("window dlgTest stands out of the screen's available area"),
          QStringLiteral("QPushButton cmdExit \"&Wyjście\" is beyond the screen")}},
        {"a button past the window's edge",
         [](QDialog &d, bool cramped) {
             d.resize(400, 300);
             auto *exit = new QPushButton(QStringLiteral("&Wyjście"), &d);
             exit->setObjectName(QStringLiteral("cmdExit"));
             // At y 290 the 30-pixel button ends at 320, past the window's 300; at 260 it ends at
             // 290, inside the window.
             exit->setGeometry(300, cramped ? 290 : 260, 90, 30);
         },
         {QStringLiteral("QPushButton cmdExit \"&Wyjście\" is cut by the window's edge")}},
    };
    for (const auto &c : cases) {
        for (const bool cramped : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (cramped ? " cramped" : " roomy"));
            QDialog d;
            d.setObjectName(QStringLiteral("dlgTest"));
            c.make(d, cramped);
            d.show();
            ASSERT_TRUE(testsupport::activate(d));
            const QStringList faults = windowfit::offScreenParts(d);
            if (cramped) {
                for (const QString &f : c.faults)
                    EXPECT_EQ(
                        faults.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(f))).size(), 1)
                        << f.toStdString() << "\nin:\n"
                        << faults.join(QLatin1Char('\n')).toStdString();
            } else {
                // The same window with room must give nothing, so a checker that reports every
                // window would fail here.
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}

// A button in a scrolled area is seen only while it is in the area's view.
TEST(ScreenFit, SeesTheButtonsScrolledAway)
{
    QDialog d;
    d.setObjectName(QStringLiteral("dlgTest"));
    auto *layout = new QVBoxLayout(&d);
    auto *scroll = new QScrollArea(&d);
    layout->addWidget(scroll);
    auto *content = new QWidget;
    auto *fields = new QVBoxLayout(content);
    // Forty fields push the button far below the viewport of a 400 by 400 dialog.
    for (int i = 0; i < 40; ++i)
        fields->addWidget(new QLineEdit(content));
    auto *save = new QPushButton(QStringLiteral("&Zapisz"), content);
    save->setObjectName(QStringLiteral("cmdZapisz"));
    fields->addWidget(save);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    d.resize(400, 400);
    d.show();
    ASSERT_TRUE(testsupport::activate(d));
    const QStringList faults = windowfit::offScreenParts(d);
    // While nothing is scrolled, the content sits at the viewport's origin, so the button's place
    // in the content is the place offScreenParts measures in the viewport.
    EXPECT_EQ(faults, QStringList(QStringLiteral("QPushButton cmdZapisz \"&Zapisz\" scrolls out of sight with the "
                                                 "fields: %1,%2 %3x%4 in 0,0 %5x%6")
                                      .arg(save->x())
                                      .arg(save->y())
                                      .arg(save->width())
                                      .arg(save->height())
                                      .arg(scroll->viewport()->width())
                                      .arg(scroll->viewport()->height())))
        << faults.join(QLatin1Char('\n')).toStdString();
    // Scrolled to, the button is in sight.
    scroll->ensureWidgetVisible(save);
    // Pending events are handled first, so the scrolled position is settled before the check reads
    // it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(windowfit::offScreenParts(d).isEmpty()) << windowfit::offScreenParts(d).join(QLatin1Char('\n')).toStdString();
}

}  // namespace

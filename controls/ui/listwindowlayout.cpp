/*
 * Builds a list window's layout from controls that already exist. The search caption, box, search
 * button and extra buttons form the top row, the grid takes all spare height, and the bottom
 * buttons sit at the right. Each button keeps its designed size through keepDesignedSize, and the
 * window opens at the larger of its designed size and the layout's hint.
 */
#include "controls/ui/listwindowlayout.h"
#include "controls/ui/designedsize.h"
#include "controls/ui/searchrow.h"
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

void layOutListWindow(QDialog &window, const SearchRow &search, std::initializer_list<QPushButton *> top,
                      QTableView *grid, std::initializer_list<QPushButton *> bottom, QSize designed)
{
    // The designed window may have had fixed limits; these lines lift them so the maximize button
    // and resizing work.
    window.setWindowFlag(Qt::WindowMaximizeButtonHint);
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto *upper = new QHBoxLayout;
    search.label->setBuddy(search.box);
    // The box's current designed width becomes its least width, so the stretch factor of 1 only
    // ever widens it.
    search.box->setMinimumWidth(search.box->width());
    upper->addWidget(search.label);
    upper->addWidget(search.box, 1);
    keepDesignedSize(search.button);
    upper->addWidget(search.button);
    upper->addSpacing(search.button->width() / 2);
    for (QPushButton *b : top) {
        keepDesignedSize(b);
        upper->addWidget(b);
    }
    auto *lower = new QHBoxLayout;
    lower->addStretch();
    for (QPushButton *b : bottom) {
        keepDesignedSize(b);
        lower->addWidget(b);
    }
    auto *all = new QVBoxLayout(&window);
    all->addLayout(upper);
    all->addWidget(grid, 1);
    all->addLayout(lower);
    // expandedTo keeps whichever is larger in each dimension, so the layout is never squeezed
    // below its hint.
    window.resize(designed.expandedTo(window.sizeHint()));
}

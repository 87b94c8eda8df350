#pragma once
// The layout of a list window: the search row and the buttons beside it on top, the grid
// taking whatever the window grows by, the buttons below it on the right. The designed
// sizes of the window and its buttons become their least sizes; a button sharing its place
// with another (only one of them shown) simply follows it.
#include <QSize>
#include <initializer_list>

class QDialog;
class QPushButton;
class QTableView;
struct SearchRow;

void layOutListWindow(QDialog &window, const SearchRow &search, std::initializer_list<QPushButton *> top,
                      QTableView *grid, std::initializer_list<QPushButton *> bottom, QSize designed);

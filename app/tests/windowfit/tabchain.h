#pragma once
// Walks a window's Tab chain with real Tab key presses and finds what a person typing from
// field to field would trip over: an input the chain never reaches, and inputs of one box
// visited out of their reading order (row by row, left to right within a row).
#include <QStringList>

class QWidget;

namespace windowfit {

// One line per fault; empty when the chain reaches every visible enabled input in order.
QStringList tabChainFaults(QWidget &window);

}  // namespace windowfit

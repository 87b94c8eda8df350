#pragma once
// A control moved from its designed place into a layout keeps its designed size as the
// least one, but never less than its text needs: an explicit minimum overrides the size
// hint a layout would otherwise keep to.
#include <QSize>
#include <QWidget>

inline void keepDesignedSize(QWidget *w, QSize designed) { w->setMinimumSize(designed.expandedTo(w->sizeHint())); }

inline void keepDesignedSize(QWidget *w) { keepDesignedSize(w, w->size()); }

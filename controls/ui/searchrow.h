#pragma once
// The search row at the top of the list windows: the caption "Label1", the box
// "txtSearch" and the button "&Szukaj (F3)". The window places them, or leaves them
// where most of the windows have them.
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct SearchRow {
    QLabel *label = nullptr;
    QLineEdit *box = nullptr;
    QPushButton *button = nullptr;

    // The three controls, owned by `parent`; the button is never the default one.
    static SearchRow make(QWidget *parent, const char *buttonName = "cmdSearch");
    // The designed place at the window's top left.
    void placeDesigned() const;
};

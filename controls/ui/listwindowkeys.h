#pragma once
// The key preview of a list window: every control of the window passes its keys here
// first, so F3, F6, F7, F8, Enter and Esc act wherever the focus is; Delete acts only
// on the grid, a double click on the grid runs the window's default action, the search
// box selects its text on entering it, and in picker mode the grid takes the focus
// whenever the window is activated. A key without a handler passes on to the control.
#include <QObject>
#include <functional>

class QLineEdit;
class QTableView;
class QWidget;

class ListWindowKeys : public QObject {
public:
    using Action = std::function<void()>;
    struct Handlers {
        Action search;       // F3
        Action edit;         // F6
        Action add;          // F7
        Action remove;       // F8, and Delete on the grid
        Action enter;        // Enter
        Action escape;       // Esc
        Action doubleClick;  // double click on the grid
        std::function<bool()> picker;  // the grid takes the focus on activation
        // True while the search box holds text that was typed but not searched for: Enter in
        // the box then searches instead of acting on a row the user did not look for.
        std::function<bool()> searchTyped;
    };
    // Runs a handler of the window under its name (logging a failure).
    using Runner = std::function<void(const char *handler, const Action &body)>;

    // Installs itself on the window and on every control it has now; owned by the window.
    ListWindowKeys(QWidget *window, QLineEdit *search, QTableView *grid, const char *doubleClickName,
                   Handlers handlers, Runner run, std::function<void(QLineEdit *)> selectText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QLineEdit *m_search;
    QTableView *m_grid;
    const char *m_doubleClickName;
    Handlers m_on;
    Runner m_run;
    std::function<void(QLineEdit *)> m_selectText;
};

#pragma once
// For a list window that closes only through its own closing routine (which may decline,
// as in the middle of an import): the close box runs that routine instead of closing,
// and the routine's own ending of the dialog passes.
#include <QCloseEvent>
#include <QDialog>

class SelfClosing {
public:
    // Ends the dialog with `result`, letting the close event it brings through.
    void done(QDialog &dialog, int result)
    {
        m_closing = true;
        dialog.done(result);
        m_closing = false;
    }
    // The close box: accepted while done() runs, otherwise ignored and `close` run.
    template <typename F> void closeBox(QCloseEvent *event, F &&close)
    {
        if (m_closing) {
            event->accept();
            return;
        }
        event->ignore();
        close();
    }

private:
    bool m_closing = false;
};

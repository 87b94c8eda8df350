#pragma once
// "Weryfikacja wniosków": the month and year whose orders are checked; "&Wyświetl raport"
// shows the list of the orders with findings and the dialog stays open for another month.
#include "shell/okresprops.h"
#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class InNumeric;

class dlgWeryfikacja : public QDialog {
    Q_OBJECT
public:
    explicit dlgWeryfikacja(QWidget *parent = nullptr);

    // Opens on the current calendar month and year, modally; returns when it closes.
    void Init();
    // The dialog hands back no result.
    bool Cancel() const { return m_Cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdExit_Click();
    void ValidProperty();

    bool m_Cancel = true;
    bool m_Loading = false;
    okresProps m_Okres;

    QGroupBox *Frame1 = nullptr;
    QComboBox *dcMiesiac = nullptr;
    InNumeric *txtRok = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdAnuluj = nullptr;
};

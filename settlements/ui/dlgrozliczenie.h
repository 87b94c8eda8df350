#pragma once
// The creation dialog of a settlement report: the month, the year and, when the settings
// split the reports, the report type; "&Utwórz raport" runs the checks before creation
// in their order and creates the report or its correction.
#include "shell/okresprops.h"
#include <QDialog>
#include <QString>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class InNumeric;

class dlgRozliczenie : public QDialog {
    Q_OBJECT
public:
    explicit dlgRozliczenie(QWidget *parent = nullptr);
    // True until a creation run ended without a shown refusal.
    bool Cancel() const { return m_Cancel; }
    // The period and id of the report a creation run made (valid when Cancel() is false).
    const okresProps &Okres() const { return m_Okres; }
    std::int64_t CreatedId() const { return m_CreatedId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void cmdExit_Click();
    void txtRok_Validate();

    bool m_Cancel = true;
    std::int64_t m_CreatedId = 0;
    bool m_Loading = false;
    bool m_TypRequired = false;
    bool m_CheckEmptyTyp = false;
    QString m_ParamGen;
    okresProps m_Okres;

    QGroupBox *Frame1 = nullptr;
    QComboBox *dcMiesiac = nullptr;
    InNumeric *txtRok = nullptr;
    QLabel *lbTypSpr = nullptr;
    QComboBox *dcTypSprawozdania = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdAnuluj = nullptr;
};

#pragma once
// The start-up chooser of the branch database to open, when the list names more than one.
#include "platform/recordset/recordset.h"
#include <QDialog>

class QComboBox;
class QPushButton;

class dlgWyborOddzialu : public QDialog {
    Q_OBJECT
public:
    explicit dlgWyborOddzialu(QWidget *parent = nullptr);

    bool Cancel() const { return m_cancel; }
    QString dbName() const { return m_dbName; }
    QString oddzial() const { return m_oddzial; }

    // Shows the rows of rsDB (their NazwaOddz) with the row of dbName chosen, modally.
    void Init(const Recordset &rsDB, const QString &dbName);

private slots:
    void cmdOtworz_Click();

private:
    QComboBox *m_dblDBList = nullptr;
    QPushButton *m_cmdOtworz = nullptr;
    QPushButton *m_cmdAnuluj = nullptr;
    bool m_cancel = true;
    QString m_dbName;
    QString m_oddzial;
};

#pragma once
// The disease picker: the dictionary of diseases with a search box; the user chooses one
// code or cancels. The opener creates it, calls Init (which shows it modally and returns
// when it has closed) and reads Cancel and KodSchorzenia.
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <QString>
#include <memory>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class RecordsetModel;

class dlgSlownikSchorzen : public QDialog {
    Q_OBJECT
public:
    explicit dlgSlownikSchorzen(QWidget *parent = nullptr);
    ~dlgSlownikSchorzen() override;

    void Init();
    bool Cancel() const { return m_cancel; }
    QString KodSchorzenia() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void bindGrid(Recordset rs);
    void cmdSearch_Click();
    void cmdWybierz_Click();

    QLineEdit *m_txtSearch = nullptr;
    QPushButton *m_cmdSearch = nullptr;
    QTableView *m_dgSchorzenia = nullptr;
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdAnuluj = nullptr;
    RecordsetModel *m_model = nullptr;
    bool m_cancel = true;
    QString m_kod;
};

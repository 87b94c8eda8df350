#pragma once
// The removal tool's one window: the branch databases of "bazy.lst" by their branch
// names, and the button that removes the chosen one.
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <memory>

class QGroupBox;
class QListView;
class QPushButton;
class RecordsetModel;

class BazoczystMain : public QDialog {
    Q_OBJECT
public:
    explicit BazoczystMain(QWidget *parent = nullptr);

    QListView *dlListaDB() const { return m_list; }
    QPushButton *cmdDelete() const { return m_cmdDelete; }
    QPushButton *cmdExit() const { return m_cmdExit; }

private slots:
    void cmdDelete_Click();
    void cmdExit_Click();

private:
    void Form_Load();
    void bind(std::optional<Recordset> rs);

    QGroupBox *m_frame = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_cmdDelete = nullptr;
    QPushButton *m_cmdExit = nullptr;
    RecordsetModel *m_model = nullptr;
};

#pragma once
// The list window "Filie" of the supplier branches. In manage mode (workMode 1, the main
// window's "&Filie" button) it adds, edits, deletes and restores the branches of the
// program's own table through dlgOddzial; in picker mode (workMode 0, the order and the
// settings dialogs) it hands back the branch chosen with "W&ybierz".
//
// Manage mode:
//     frmOddzialy w(mainWindow);
//     w.setworkMode(1);
//     w.Show();
// Picker mode:
//     frmOddzialy w(this);
//     w.Init(txtKodOddzialu->text(), 0, idUmowa);
//     if (!w.Cancel() && w.oddzialProps()) take w.oddzialProps()->Kod();
//
// The list follows the work mode: the own branches in work mode 0, the cells of the
// contract given to Init in work mode 1 (then only searching and choosing are offered).
// Keys, whichever control has the focus: F3 search, F6 edit, F7 add, F8 delete, Enter
// choose (picker) or edit (manage), Esc choose (picker) or close (manage); the Delete
// key in the grid deletes. A key acts only while its button is shown and enabled.
#include "controls/ui/selfclosing.h"
#include "branches/oddzialprops.h"
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <QString>
#include <memory>

class DGSort;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RecordsetModel;

class frmOddzialy : public QDialog {
    Q_OBJECT
public:
    explicit frmOddzialy(QWidget *parent = nullptr);
    ~frmOddzialy() override;

    // 1 manage mode, 0 picker mode; set before the window is shown.
    void setworkMode(int workMode) { m_workMode = workMode; }
    int workMode() const { return m_workMode; }
    // True from opening until "W&ybierz" closed the window.
    bool Cancel() const { return m_Cancel; }
    // The branch chosen with "W&ybierz"; null when the list had no row to choose.
    std::shared_ptr<::oddzialProps> oddzialProps() const { return m_oddzialProps; }

    // Opens the window modally with the search text, the work mode and the contract
    // whose cells are listed in work mode 1 (0: none); returns when it has closed.
    void Init(const QString &kod, int workMode, int idUmowa);
    // Loads and shows the window modally; returns when it has closed.
    int Show();
    // Reloads the list, keeping the search, the sort and the row position.
    void RefreshGrid();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void enableControls();
    void layoutColumns();
    void bindGrid(std::shared_ptr<Recordset> rs);
    void showCurrentRow();
    bool hasRows() const;
    QString currentKod() const;
    static bool acts(const QPushButton *button);
    void closeWindow();

    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrzywroc_Click();
    void cmdSelect_Click();
    void chUsuniete_Click();
    void openBranch(std::shared_ptr<::oddzialProps> record);
    void focusGrid();

    int m_workMode = 1;
    bool m_Cancel = true;
    SelfClosing m_close;
    int m_idUmowa = 0;
    QString m_initialSearch;
    QString m_searched;  // the search text last run
    bool m_showUsuniete = false;
    std::shared_ptr<::oddzialProps> m_oddzialProps;
    std::shared_ptr<Recordset> m_rs;

    QLabel *Label1;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    QPushButton *cmdAdd;
    QPushButton *cmdEdit;
    QCheckBox *chUsuniete;
    QPushButton *cmdDelete;
    QPushButton *cmdPrzywroc;
    QTableView *dgOddzialy;
    QPushButton *cmdExit;
    QPushButton *cmdSelect;
    RecordsetModel *m_model;
    DGSort *m_sort = nullptr;
};

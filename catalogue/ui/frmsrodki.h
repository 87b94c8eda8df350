#pragma once
// The catalogue window "Środki pomocnicze i przedmioty": the active items of the
// catalogue, narrowed by group and by a search text, the description of the current
// item, its detail dialog, and the import of the payer's item dictionary with a
// progress bar over the grid.
//
// Browser mode (workMode 1, the main window's "&Słowniki"): Enter and double-click open
// the detail dialog of the current item.
//     frmSrodki w(mainWindow);
//     w.setworkMode(1);
//     w.Show();
// Picker mode (workMode 0, the order position dialog): Enter, double-click and
// "W&ybierz" choose the current item and close.
//     frmSrodki w(this);
//     w.Init(txtKod->text().trimmed(), 0);
//     if (!w.Cancel()) take w.srodekProps() (null when the list was empty);
//
// Keys, whichever control has the focus: F3 search, Enter as above, Esc close (Cancel
// stays as it was). While an import runs the window takes no input and cannot be
// closed, so nothing else writes the catalogue in the middle of it.
#include "controls/ui/selfclosing.h"
#include "catalogue/srodekprops.h"
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class DGSort;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class RecordsetModel;

class frmSrodki : public QDialog {
    Q_OBJECT
public:
    explicit frmSrodki(QWidget *parent = nullptr);
    ~frmSrodki() override;

    // 0 picker, 1 browser; set before the window is shown.
    void setworkMode(int workMode) { m_workMode = workMode; }
    int workMode() const { return m_workMode; }
    // True until "W&ybierz" runs.
    bool Cancel() const { return m_Cancel; }
    // The chosen item, loaded from the catalogue; null until one is chosen or when the
    // list was empty.
    std::shared_ptr<::srodekProps> srodekProps() const { return m_srodekProps; }

    // Opens the window modally with the search text and the work mode; returns when it
    // has closed.
    void Init(const QString &Kod, int workMode);
    // Loads and shows the window modally; returns when it has closed.
    int Show();
    // Reloads the list of the chosen group, keeping the search, the sort and the row.
    void RefreshGrid();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layOut();
    void Form_Load();
    void layoutColumns();
    void bindGrid(std::shared_ptr<Recordset> rs);
    void showCurrentRow();
    void dgSrodki_RowColChange();
    void enableControls();
    bool hasRows() const;
    std::int32_t currentId() const;
    void closeWindow();

    void cmdSearch_Click();
    void cmdSelect_Click();
    void cmdView_Click();
    void cmdImport_Click();
    void m_Import_InitProgresBar(int MaxElem);
    void m_Import_ChangeProgresBar();
    void m_Import_EndProgressBar();

    int m_workMode = 1;
    bool m_Cancel = true;
    SelfClosing m_close;
    bool m_importing = false;
    bool m_loaded = false;
    bool m_polishHeaders = false;
    QString m_initialSearch;
    QString m_searched;  // the search text last run
    std::shared_ptr<::srodekProps> m_srodekProps;
    std::shared_ptr<Recordset> m_rs;

    QLabel *Label1;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    QLabel *Label6;
    QComboBox *dcGrupySrodkow;
    QPushButton *cmdImport;
    QPushButton *cmdView;
    QTableView *dgSrodki;
    QLabel *lbOpis;
    QPushButton *cmdSelect;
    QPushButton *cmdExit;
    QGroupBox *frm_pb;
    QProgressBar *pb;
    RecordsetModel *m_model;
    DGSort *m_sort = nullptr;
};

#pragma once
// The patient register's list window "Pacjenci", and in picker mode (workMode 0) the
// patient picker of the order dialog. It lists the active patients, narrows them by a
// search text, adds, edits and deletes patients through dlgPacjent, and in register
// mode (workMode 1) shows a patient's change history and orders.
//
// Register mode (the main window's "Pacjenci" button):
//     frmPacjenci w(mainWindow);
//     w.setworkMode(1);
//     w.Show();
// Picker mode (the order dialog):
//     frmPacjenci w(this);
//     w.Init(txtPesel->text(), 0);
//     if (!w.Cancel()) copy w.pacjentProps() into the order;
//
// Keys, whichever control has the focus: F3 search, F6 edit, F7 add, F8 delete, Enter
// edit (register) or choose (picker), Esc close (register) or choose (picker); the
// Delete key in the grid deletes.
#include "controls/ui/selfclosing.h"
#include "patients/pacjentprops.h"
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class DGSort;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RecordsetModel;

class frmPacjenci : public QDialog {
    Q_OBJECT
public:
    explicit frmPacjenci(QWidget *parent = nullptr);
    ~frmPacjenci() override;

    // 0 picker, 1 register; set before the window is shown.
    void setworkMode(int workMode) { m_workMode = workMode; }
    int workMode() const { return m_workMode; }
    // True from Init until a patient is chosen.
    bool Cancel() const { return m_Cancel; }
    // The chosen patient, loaded in full; null until one is chosen.
    std::shared_ptr<::pacjentProps> pacjentProps() const { return m_pacjentProps; }

    // Opens the window modally with the search text and the work mode; returns when it
    // has closed.
    void Init(const QString &Pesel, int workMode);
    // Loads and shows the window modally; returns when it has closed.
    int Show();
    // Reloads the list (keeping the search and the sort) and stands on the patient with
    // the id, or, for 0 or a patient not shown, on the row it stood on before.
    void RefreshGrid(std::int32_t IdPacjent);
    // Shows the patient with the id as just saved, without reloading the list: its row is
    // read again (added for a patient not listed yet) and put where the sort places it,
    // hidden when the search run does not find it. With `makeCurrent` the list stands on
    // it; otherwise (and when it is hidden) the list stays on the row it stood on, or on
    // the first row when that was the patient's own.
    void ShowSaved(std::int32_t IdPacjent, bool makeCurrent);

    // The order list window for one PESEL. The orders screens register it at start-up;
    // until they do, the "Wnioski" button stays disabled.
    using OrdersWindow = std::function<void(const QString &Pesel, QWidget *owner)>;
    static void setOrdersWindow(OrdersWindow open);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetDBGCaption();
    void layoutColumns();
    void bindGrid(std::shared_ptr<Recordset> rs);
    void showCurrentRow();
    bool hasRows() const;
    std::int32_t currentId() const;
    QString currentPesel() const;
    void closeWindow();

    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdSelect_Click();
    void cmdWnioski_Click();
    void btnHistoriaZmian_Click();
    void openPatient(std::shared_ptr<::pacjentProps> p);

    int m_workMode = 1;
    bool m_Cancel = false;
    SelfClosing m_close;
    QString m_initialSearch;
    QString m_searched;  // the search text last run
    std::shared_ptr<::pacjentProps> m_pacjentProps;
    std::shared_ptr<Recordset> m_rs;
    // The patient being edited and the row of the list that shows it.
    std::int32_t m_editedId = 0;
    qint64 m_editedRow = -1;

    QLabel *Label1;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    QPushButton *cmdAdd;
    QPushButton *cmdEdit;
    QPushButton *cmdDelete;
    QTableView *dgPacjenci;
    QPushButton *btnHistoriaZmian;
    QPushButton *cmdWnioski;
    QPushButton *cmdSelect;
    QPushButton *cmdExit;
    RecordsetModel *m_model;
    DGSort *m_sort = nullptr;
};

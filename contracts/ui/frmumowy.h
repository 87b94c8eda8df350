#pragma once
// The window "Lista umów": the payer contracts and annexes of the open database, newest
// year on top, with the import of a contract message (KWL, plain or zipped), the
// contract details and the deletion of a contract. The main window opens it in work
// mode 1:
//     frmUmowy w(mainWindow);
//     w.Show();
// Keys, whichever control has the focus: F8 deletes, Esc closes.
#include "contracts/ui/contractlistwindow.h"
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class UmowaImport;

class frmUmowy : public ContractListWindow {
    Q_OBJECT
public:
    explicit frmUmowy(QWidget *parent = nullptr);
    ~frmUmowy() override;

    // Loads the list and shows the window modally; returns when it has closed.
    int Show();
    // Reloads the list, keeping the sort and the row position.
    void RefreshGrid();

protected:
    bool keyPressed(int key) override;

private:
    void Form_Load();
    void btnImportUmowy_Click();
    void btnUmowaSzczegoly_Click();
    void btnUsun_Click();
    void runImport();
    void m_Import_InitProgresBar(int MaxElem, const QString &info);
    void m_Import_ChangeProgresBar();
    void m_Import_EndProgressBar();

    std::unique_ptr<UmowaImport> m_Import;

    QPushButton *btnImportUmowy;
    QPushButton *btnUmowaSzczegoly;
    QPushButton *btnUsun;
    QPushButton *btnExit;
    QGroupBox *frm_pb;
    QProgressBar *pb;
    QLabel *lblInportInfo;
};

#pragma once
// The window "Lista filii": the cells (the supplier's branches of work mode 1) of one
// contract, with a search and the cell dialog, where the order-number range and the
// default flag of a cell are kept.
//     frmUmowaFilie w(owner);
//     w.Init(idUmowa);   // shows it modally
// Keys, whichever control has the focus: F3 searches, Esc closes.
#include "contracts/ui/contractlistwindow.h"
#include <cstdint>

class QPushButton;

class frmUmowaFilie : public ContractListWindow {
    Q_OBJECT
public:
    explicit frmUmowaFilie(QWidget *parent = nullptr);
    ~frmUmowaFilie() override;

    void Init(std::int32_t idUmowa);

private:
    void Form_Load();
    void RefreshGrid();
    void btnPokazFilie_Click();

    std::int32_t m_idUmowa = 0;

    QPushButton *btnPokazFilie;
    QPushButton *cmdExit;
};

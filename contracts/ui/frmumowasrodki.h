#pragma once
// The window "Lista środków": the items of one contract with their limits per period,
// read-only, with a search and the item dialog for the current item.
//     frmUmowaSrodki w(owner);
//     w.Init(idUmowa);   // shows it modally
// Keys, whichever control has the focus: F3 searches, Esc closes.
#include "contracts/ui/contractlistwindow.h"
#include <cstdint>

class QPushButton;

class frmUmowaSrodki : public ContractListWindow {
    Q_OBJECT
public:
    explicit frmUmowaSrodki(QWidget *parent = nullptr);
    ~frmUmowaSrodki() override;

    void Init(std::int32_t idUmowa);

private:
    void Form_Load();
    void RefreshGrid();
    void btnPokazSrodek_Click();

    std::int32_t m_idUmowa = 0;

    QPushButton *btnPokazSrodek;
    QPushButton *btnExit;
};

#pragma once
// The window "Lista produktów handlowych": the trade products of one contract, with a
// word search and the details of the current product. Nothing is edited or chosen.
//     frmUmowaProdukty w(owner);
//     w.Init(idUmowa);   // shows it modally
// Keys, whichever control has the focus: F3 searches, Esc closes.
#include "contracts/prodhandlprops.h"
#include "contracts/ui/contractlistwindow.h"
#include <cstdint>
#include <memory>
#include <optional>

class QPushButton;

class frmUmowaProdukty : public ContractListWindow {
    Q_OBJECT
public:
    explicit frmUmowaProdukty(QWidget *parent = nullptr);
    ~frmUmowaProdukty() override;

    void Init(std::int32_t idUmowa);
    void RefreshGrid();
    // The window never reports a choice.
    bool Cancel() const { return m_Cancel; }
    std::shared_ptr<prodHandlProps> ProduktHandlProps() const { return nullptr; }

private:
    void Form_Load();
    void btnSearch_Click();
    void btnPokazProdukt_Click();

    std::int32_t m_idUmowa = 0;
    bool m_Cancel = true;
    // Every search starts again from the list as the last refresh found it.
    std::optional<Recordset> m_searchBase;

    QPushButton *btnPokazProdukt;
    QPushButton *btnExit;
};

#pragma once
// The orders window's transfer and listing actions: sending a month's orders of a
// branch as a PXD file, taking such a file in, and listing a month as CSV or .xlsx.
// The program installs one with frmWnioski::setTransfer.
#include "orders_ui/frmwnioskitransfer.h"

class WnioskiTransferActions : public frmWnioskiTransfer {
public:
    void cmdExport_Click(const Host &host) override;
    void cmdImport_Click(const Host &host) override;
    void btnExport2Excel_Click(const Host &host) override;
};

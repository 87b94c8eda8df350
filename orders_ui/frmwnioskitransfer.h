#pragma once
// The transfer and listing actions of the orders window ("Eksport do filii", "Import z
// filii", "Eksport do Excel"). They belong to the orders transfer, which builds on this
// library; the program installs them with frmWnioski::setTransfer. Each action runs to
// its end within the call, asking through the message and file services, and reports
// its progress and its outcome to the window through the host.
#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

class frmWnioskiTransfer {
public:
    struct Host {
        QWidget *owner = nullptr;
        quint8 miesiac = 0;  // the window's month, 0 for none
        int rok = 0;         // the window's year, 0 for none
        // The progress frame: shown with its caption and the number of steps, advanced
        // by one, hidden.
        std::function<void(const QString &caption, int maxElem)> init;
        std::function<void()> change;
        std::function<void()> end;
        // Reloads the list, keeping its place.
        std::function<void()> refresh;
    };

    virtual ~frmWnioskiTransfer() = default;
    virtual void cmdExport_Click(const Host &host) = 0;
    virtual void cmdImport_Click(const Host &host) = 0;
    virtual void btnExport2Excel_Click(const Host &host) = 0;
};

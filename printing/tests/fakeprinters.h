#pragma once
// A fixed printer list for tests: an office printer with three bins and a label printer
// without bins whose default paper the size list cannot name.
#include "printing/printersource.h"
#include <QString>

namespace printing::testing {

class FakePrinters : public PrinterSource {
public:
    std::vector<PrinterEntry> list;
    QString defaultName;
    std::vector<QString> binQueries;

    FakePrinters()
    {
        list.push_back({QStringLiteral("Biuro HP"), QStringLiteral("HP LaserJet 4250"),
                        QStringLiteral("ipp://10.0.0.5/printers/hp"), 15, 9, 0});
        list.push_back({QStringLiteral("Etykiety"), QStringLiteral("Zebra ZD420"), QStringLiteral("usb://Zebra/ZD420"),
                        7, 118, 2});
        defaultName = QStringLiteral("Biuro HP");
    }
    std::vector<PrinterEntry> printers() override { return list; }
    QString defaultPrinter() override { return defaultName; }
    std::optional<std::vector<PaperBin>> bins(const PrinterEntry &p) override
    {
        binQueries.push_back(p.deviceName);
        if (p.deviceName == QLatin1String("Biuro HP"))
            return std::vector<PaperBin>{{15, QStringLiteral("Automatyczny")}, {1, QStringLiteral("Podajnik 1")},
                                         {2, QStringLiteral("Podajnik 2")}};
        return std::vector<PaperBin>{};
    }
};

}  // namespace printing::testing

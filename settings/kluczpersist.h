#pragma once
// Reads the payer key record that is current now and stamps the day on which this
// installation began to use it. Current: among the rows whose DataOd is not later than
// now, the highest Wersja, and of that version the latest DataOd.
#include "settings/kluczprops.h"
#include <QString>
#include <memory>

class KluczPersist {
public:
    // True when nothing failed. With no current record `keyProps` is left exactly as
    // passed (an empty pointer stays empty); otherwise it is filled (created when empty).
    static bool GetCurrentKey(std::shared_ptr<kluczProps> &keyProps, QString &strMsg);
    // Writes today into DataInstal of the current record when it has none yet; an
    // installation date once written is never changed. True when nothing failed.
    static bool SetDataInst4CurrentKey(QString &strMsg);
};

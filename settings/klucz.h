#pragma once
// The front of the payer key record for its callers (settings dialog, settings save,
// settlement export).
#include "settings/kluczprops.h"
#include <QString>
#include <memory>

class klucz {
public:
    // See KluczPersist: a True answer may come with no record; test the pointer.
    static bool GetCurrentKey(std::shared_ptr<kluczProps> &keyProps, QString &strMsg);
    static bool SetDataInst4CurrentKey(QString &strMsg);
};

#pragma once
// The list of accounts for the users tab of the settings dialog. Only the administrator
// sees it: for anyone else the list stays empty and the result is true, as when the
// users database is missing.
#include "platform/recordset/recordset.h"
#include <QString>
#include <memory>

class users {
public:
    static bool Load(std::shared_ptr<Recordset> &list, QString &msg);
};

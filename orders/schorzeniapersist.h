#pragma once
// SQL of the disease dictionary T_RODZAJE_SCHORZEN (read only).
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class SchorzeniaPersist {
public:
    // Every disease (Kod, Opis) ordered by Kod.
    static bool Load(std::optional<Recordset> &rsSchorzenia, QString &msg);
    // False with "W bazie nie odnaleziono schorzenia o podanym kodzie!" when no row
    // carries the code, or with a failure message.
    static bool KodSchorzeniaExist(const QString &kod, QString &msg);
};

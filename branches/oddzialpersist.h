#pragma once
// SQL of the supplier branches: the program's own table T_Oddzialy (work mode 0) and the
// cells of a contract, T_UMOWA_FILIA with their ranges in T_UMOWA_FILIA_ZAKRESY_LP (work
// mode 1). Works on Global::gDBConnection; failures are logged and come back as false
// with a message.
#include "branches/oddzialprops.h"
#include <QString>
#include <memory>

class oddzialPersist {
public:
    // Fills the record from T_Oddzialy by its Kod, deleted branches included. The code
    // is cleared first; it is set again only when a row is found (IsDirty then false).
    // IsNew becomes true exactly when the code asked for was empty.
    static bool Load(std::shared_ptr<oddzialProps> &props, QString &msg);
    // The same for the cell Kod of the contract idUmowa.
    static bool LoadFromUmowa(std::shared_ptr<oddzialProps> &props, QString &msg);
};

#pragma once
// Reads and writes the current working period in the one-row table T_OKRES_BIEZACY
// of the open branch database (Global::gDBConnection).
#include <QString>
#include <memory>

class okresBiezacyProps;

class OkresBiezacyPersist {
public:
    // Creates the record first when `props` holds none. An empty table is no failure:
    // the record keeps its values. On failure: logged, false and a message in strMsg.
    bool Load(std::shared_ptr<okresBiezacyProps> &props, QString &strMsg);
    // Writes the year and month into the row (an empty table: nothing written, true).
    bool Save(std::shared_ptr<okresBiezacyProps> &props, QString &strMsg);
};

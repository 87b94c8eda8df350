#pragma once
// Rules of one supplier branch. So far: loading a branch in the current work mode.
#include "branches/oddzialprops.h"
#include <QString>
#include <memory>

class oddzial {
public:
    // Loads the branch whose code stands in the record's Kod from the source of the
    // current work mode (Global::gUIVersion): 0 the program's own table, otherwise the
    // cell of the contract idUmowa. A code that nothing carries gives true with an
    // empty Kod. A new record is created when `props` is empty.
    static bool Load(std::shared_ptr<oddzialProps> &props, QString &msg);
};

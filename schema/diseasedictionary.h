#pragma once
// The rows of the disease dictionary T_RODZAJE_SCHORZEN: the 2,036 three-character
// categories of ICD-10 (first published edition, chapters I to XXI) with their Polish
// titles, embedded in the program, and the dictionary's own rows "000" and "999".
#include <QString>
#include <vector>

namespace DiseaseDictionary {

struct Entry {
    QString kod;
    QString opis;
};

// The categories in code order. Throws std::runtime_error when the embedded table
// cannot be read or is malformed.
const std::vector<Entry> &categories();

// "000" and "999", in this order.
std::vector<Entry> ownRows();

}  // namespace DiseaseDictionary

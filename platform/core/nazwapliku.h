#pragma once
// Texts made into file names. The names that go to other systems and their users (the
// payer's messages, the exports, the listings) are codes and periods joined by "_" that
// always came without the characters a file name cannot hold, so those are dropped; a name
// proposed from a document's words keeps its words apart, so there they become "-".
#include <QString>

namespace nazwaPliku {

// The text without the characters \ / : ? " < > | (the asterisk stays).
QString bezZakazanych(const QString &text);

// The text with every character that a file name cannot hold or that file managers and
// other systems trip over replaced by "-", blanks collapsed.
QString czytelna(const QString &text);

}  // namespace nazwaPliku

#pragma once
// A postal address as the program writes it on paper: the post code and town, then the
// street with its "ul." in front. Most users type the street with its own kind in front
// ("ul. Długa 5", "al. Jana Pawła II 3", "os. Tysiąclecia 12"); such a street keeps what
// was typed, so that no address comes out as "ul.ul. Długa 5".
#include <QString>

namespace adres {

// The trimmed street, with "ul." put in front unless it already begins with the kind of
// a street or square (case ignored); an empty street stays empty.
QString ulica(const QString &street);

// "<post code> <town>, <street>": the street through ulica(); a part left empty leaves
// no blank or comma behind.
QString pocztowy(const QString &kodPocztowy, const QString &miasto, const QString &street);

}  // namespace adres

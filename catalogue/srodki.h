#pragma once
// The list of catalogue items. So far only the wipe of the whole catalogue.
#include <QString>

class Srodki {
public:
    // Deletes every item of the open database's catalogue, without asking; false with
    // "Wystąpił błąd podczas kasowania przedmiotów (środków)!" and the reason on failure.
    static bool DeleteAll(QString &msg);
};

/*
 * Checks two adres functions against tables of typed and expected text: ulica, which puts "ul."
 * with no blank after it before a street that names no kind of its own, and pocztowy, which joins
 * a postal code, a town and a street into one line.
 */
#include "platform/core/adres.h"
#include <gtest/gtest.h>

namespace {

TEST(Adres, TheStreetGetsItsPrefixOnlyWhenItHasNone)
{
    // A kind counts in any letter case, with or without a dot, and only as a whole word with text
    // after it, so "Ulańska" and a lone "Ul" get the prefix; surrounding blanks are trimmed and
    // blanks alone give an empty text.
    const struct {
        const char *typed;
        const char *written;
    } cases[] = {
        {"Marszałkowska 10", "ul.Marszałkowska 10"},
        {"ul. Marszałkowska 10", "ul. Marszałkowska 10"},
        {"ul.Marszałkowska 10", "ul.Marszałkowska 10"},
        {"UL. MARSZAŁKOWSKA 10", "UL. MARSZAŁKOWSKA 10"},
        {"Ul Marszałkowska 10", "Ul Marszałkowska 10"},
        {"  ul. Długa 5  ", "ul. Długa 5"},
        {"al. Jana Pawła II 3", "al. Jana Pawła II 3"},
        {"Al Jerozolimskie 44", "Al Jerozolimskie 44"},
        {"Aleje Ujazdowskie 1", "Aleje Ujazdowskie 1"},
        {"pl. Bankowy 2", "pl. Bankowy 2"},
        {"Plac Wolności 1", "Plac Wolności 1"},
        {"os. Tysiąclecia 12", "os. Tysiąclecia 12"},
        {"Osiedle Słoneczne 4", "Osiedle Słoneczne 4"},
        {"Rondo ONZ 1", "Rondo ONZ 1"},
        {"ulica Polna 3", "ulica Polna 3"},
        // Names that only begin with the letters of a kind are names.
        {"Ulańska 7", "ul.Ulańska 7"},
        {"Osiedlowa 2", "ul.Osiedlowa 2"},
        {"Alejowa 9", "ul.Alejowa 9"},
        {"Plater 3", "ul.Plater 3"},
        {"Placowa 1", "ul.Placowa 1"},
        {"Ul", "ul.Ul"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(adres::ulica(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written));
    }
}

TEST(Adres, PostalAddressLeavesNoBlankOrCommaForAMissingPart)
{
    // The code and the town are joined by one blank and the street follows after ", "; an empty or
    // blank-only part drops out with its separator, and the street gets the prefix ulica would
    // give it.
    const struct {
        const char *kod, *miasto, *ulica, *written;
    } cases[] = {
        {"00-950", "Warszawa", "ul. Marszałkowska 10", "00-950 Warszawa, ul. Marszałkowska 10"},
        {"00-950", "Warszawa", "Marszałkowska 10", "00-950 Warszawa, ul.Marszałkowska 10"},
        {"00-950", "Warszawa", "", "00-950 Warszawa"},
        {"", "Warszawa", "al. Róż 1", "Warszawa, al. Róż 1"},
        {"", "", "Długa 5", "ul.Długa 5"},
        {" 00-950 ", "", " ", "00-950"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(adres::pocztowy(QString::fromUtf8(c.kod), QString::fromUtf8(c.miasto), QString::fromUtf8(c.ulica)),
                  QString::fromUtf8(c.written));
    }
}

}  // namespace

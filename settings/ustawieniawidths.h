#pragma once
// The widths of the settings' texts in T_USTAWIENIA, one list read by the field checks and
// by the storage.
namespace ustawieniaWidths {

constexpr int KodDuzedavivaa = 50;
// The contract number is typed and checked up to NumerUmowy characters; its column (and
// so the storage) takes NumerUmowyStored.
constexpr int NumerUmowy = 24;
constexpr int NumerUmowyStored = 50;
constexpr int IdInstalacji = 38;
constexpr int KodOddzialu = 15;
constexpr int JuvInfoKontakt = 100;
constexpr int JednostkaOrganizacyjna = 16;
constexpr int KomorkaOrganizacyjna = 12;
constexpr int NazwaSwiadcz = 150;
constexpr int KodPocztowy = 6;  // AdrKod
constexpr int Ulica = 50;       // AdrUlica
constexpr int Miasto = 40;      // AdrMiasto

}  // namespace ustawieniaWidths

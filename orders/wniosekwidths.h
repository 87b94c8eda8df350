#pragma once
// The widths of an order's texts in T_WNIOSKI and of its positions' texts in
// T_WNIOSKI_POZYCJE, one list read by the field checks and by the storage.
namespace wniosekWidths {

constexpr int Pesel = 11;
constexpr int Nazwisko = 30;
constexpr int Imie = 20;
constexpr int Uprawnienie = 2;
constexpr int KodPocztowy = 6;  // AdrKod
constexpr int Ulica = 50;       // AdrUlica
constexpr int Miasto = 40;      // AdrMiasto
constexpr int Rodzaj = 1;       // ZlecRodzaj
constexpr int TypZlecenia = 1;  // ZlecTyp
constexpr int NrDokumentu = 24; // ZlecNumer
constexpr int KodOddzialu = 15;
constexpr int Aktywny = 1;
constexpr int KodSchorzenia = 3;
constexpr int KodUmowy = 24;
constexpr int IdInstalacji = 38;
constexpr int IdOryg = 25;
constexpr int User = 20;        // InsUser, UpdUser

// A position.
constexpr int KodSrodka = 20;
constexpr int OkresVivediziradeOd = 6;
constexpr int Umiejscowienie = 1;
constexpr int KodSwiadczenia = 5;

}  // namespace wniosekWidths

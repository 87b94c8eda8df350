#pragma once
// The widths of an item's texts in T_SRODKI, one list read by the field checks and by the
// storage.
namespace srodekWidths {

constexpr int Kod = 16;
constexpr int KodWgRozporzadzenia = 16;  // KodWGRozp
constexpr int Opis = 255;
constexpr int Rodzaj = 1;
constexpr int Aktywny = 1;
constexpr int OkresJednostka = 1;
constexpr int Typ = 1;
constexpr int KodSwiadczenia = 5;

}  // namespace srodekWidths

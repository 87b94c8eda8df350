#pragma once
// The widths of a supplier branch's texts in T_ODDZIALY, one list read by the field checks
// and by the storage.
namespace oddzialWidths {

constexpr int Kod = 15;
constexpr int Nazwa = 150;
constexpr int KodPocztowy = 6;  // AdrKod
constexpr int Ulica = 50;       // AdrUlica
constexpr int Miasto = 40;      // AdrMiasto
constexpr int IdInstalacji = 38;
constexpr int JednostkaOrganizacyjna = 16;
constexpr int KomorkaOrganizacyjna = 12;

}  // namespace oddzialWidths

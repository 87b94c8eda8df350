#pragma once
// The widths of the patient's texts in T_PACJENCI and T_PACJENCI_LOG, one list read by
// the field checks and by the storage.
namespace pacjentWidths {

constexpr int Pesel = 11;
constexpr int Nazwisko = 30;
constexpr int Imie = 20;
constexpr int Uprawnienie = 2;
constexpr int KodPocztowy = 6;  // AdrKod
constexpr int Ulica = 50;       // AdrUlica
constexpr int Miasto = 40;      // AdrMiasto
constexpr int User = 20;        // InsUser, UpdUser
// The notes column is a long text: a note is typed and checked up to Inne characters,
// while the storage binds up to InneStored so that a longer note kept from earlier
// versions can still be saved with the rest of the patient.
constexpr int Inne = 250;
constexpr int InneStored = 2000;

}  // namespace pacjentWidths

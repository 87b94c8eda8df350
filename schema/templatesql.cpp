#include "schema/templatesql.h"

namespace TemplateSql {

// Declared types follow the storage conventions of the data layer: VARCHAR(n) text,
// CURRENCY money in ten-thousandths, DATETIME date text, INTEGER whole numbers.
// Identities never hand out a number twice (AUTOINCREMENT): rows elsewhere keep
// pointing at reports and positions that were deleted.
// The widths of T_PRZEDMIOTY.Kod and of both ZlecNumer columns are those before the
// steps that widen them.
QString branchDatabase()
{
    return QStringLiteral(R"sql(
CREATE TABLE T_PACJENCI (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  Pesel VARCHAR(11),
  DataUrodzenia DATETIME,
  Nazwisko VARCHAR(30),
  Imie VARCHAR(20),
  Uprawnienie VARCHAR(2),
  AdrKod VARCHAR(6),
  AdrUlica VARCHAR(50),
  AdrMiasto VARCHAR(40),
  Inne NTEXT,
  Aktywny VARCHAR(1) DEFAULT '1');

CREATE TABLE T_WNIOSKI (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  Data DATETIME,
  Pesel VARCHAR(11),
  Nazwisko VARCHAR(30),
  Imie VARCHAR(20),
  Uprawnienie VARCHAR(2),
  AdrKod VARCHAR(6),
  AdrUlica VARCHAR(50),
  AdrMiasto VARCHAR(40),
  ZlecRodzaj VARCHAR(1),
  ZlecNumer VARCHAR(20),
  RazemIlosc INTEGER,
  RazemBrutto CURRENCY,
  RazemRefundacja CURRENCY,
  RazemDoplata CURRENCY,
  Aktywny VARCHAR(1));

CREATE TABLE T_WNIOSKI_POZYCJE (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  IdWniosku INTEGER,
  Kod VARCHAR(20),
  Ilosc INTEGER,
  [Limit] CURRENCY,
  Brutto CURRENCY,
  Refundacja CURRENCY,
  Doplata CURRENCY,
  Aktywny VARCHAR(1));

CREATE TABLE T_PRZEDMIOTY (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  Kod VARCHAR(10) COLLATE NOCASE,
  Opis VARCHAR(255),
  LimitCeny CURRENCY,
  Refundacja CURRENCY,
  Rodzaj VARCHAR(1));

CREATE TABLE T_RAPORTY (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  OddzialJuv INTEGER,
  KodDuzedavivaa VARCHAR(50),
  IdInstalacji VARCHAR(38),
  Umowa VARCHAR(24),
  OkresRok VARCHAR(4),
  OkresTyp VARCHAR(1),
  OkresNumer VARCHAR(2),
  NumerDokumentu INTEGER,
  NumerWysylki INTEGER,
  RodzajWysylki VARCHAR(1),
  DataGeneracji DATETIME,
  KwotaBrutto CURRENCY,
  RefundacjaJuv CURRENCY,
  DoplataPacjenta CURRENCY,
  DataWyslania DATETIME);

CREATE TABLE T_RAPORTY_POZYCJE (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  RaportId INTEGER,
  Pesel VARCHAR(11),
  Imie VARCHAR(20),
  Nazwisko VARCHAR(30),
  Uprawnienie VARCHAR(2),
  ZlecRodzaj VARCHAR(1),
  ZlecNumer VARCHAR(20),
  ZlecKod VARCHAR(20),
  ZlecData DATETIME,
  ZlecIlosc INTEGER,
  ZlecLimit CURRENCY,
  ZlecBrutto CURRENCY,
  ZlecRefundacja CURRENCY,
  ZlecDoplata CURRENCY);

CREATE TABLE T_USTAWIENIA (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  OddzialJuv INTEGER,
  KodDuzedavivaa VARCHAR(50),
  NumerUmowy VARCHAR(50),
  IdInstalacji VARCHAR(38));
)sql");
}

// Logins compare without regard to letter case (NOCASE; the program adds Polish letters
// by naming its CODE collation in its queries), so the unique constraint refuses "admin"
// beside "Admin". Haslo is wide enough for a salted hash;
// "Admin" stands for the administrator's empty password until it is first set.
QString usersDatabase()
{
    return QStringLiteral(R"sql(
CREATE TABLE T_User (
  Login VARCHAR(30) COLLATE NOCASE UNIQUE,
  Haslo VARCHAR(255),
  PelnaNazwa VARCHAR(50),
  ZmianaHasla DATETIME,
  ZmianaHaslaIleDni INTEGER);
INSERT INTO T_User (Login, Haslo, PelnaNazwa, ZmianaHasla, ZmianaHaslaIleDni)
  VALUES ('Admin', 'Admin', NULL, '2099-12-31 00:00:00', 0);

CREATE TABLE T_Ustawienia (
  Id INTEGER PRIMARY KEY,
  OstatniUzytkownik VARCHAR(30));
INSERT INTO T_Ustawienia (Id, OstatniUzytkownik) VALUES (1, NULL);
)sql");
}

}  // namespace TemplateSql

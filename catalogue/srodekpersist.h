#pragma once
// Every statement on one item: the catalogue table T_PRZEDMIOTY (load by id or code,
// insert, update by code, soft deletion, code and benefit-code look-ups), one item of a
// contract (T_UMOWA_SRODEK with its period rows T_UMOWA_SRODEK_OKRES), and the supply
// history of a patient in the stored orders (T_WNIOSKI, T_WNIOSKI_POZYCJE).
//
// Stateless; each call runs on Global::gDBConnection inside whatever transaction the
// caller holds and opens none of its own. Every value is bound as a parameter. A
// failure is logged under "srodekPersist.<operation>" and comes back as false with the
// operation's sentence and the reason in brackets.
//
// Item codes, document numbers and side letters compare without regard to letter case,
// as the catalogue's code column does.
#include "catalogue/srodekprops.h"
#include "platform/recordset/recordset.h"
#include <QDate>
#include <QString>
#include <cstdint>

class srodekPersist {
public:
    // Fills the record from the catalogue row that is active and has the record's id, or
    // that has its code (active or deleted) when the code is not empty; IloscSztuk and
    // LimitIlosciowy both take the stored limit; IsDirty ends false. No matching row:
    // true and the record unchanged. Aktywny, idUmowa, IdProdHandl, dataWydania and
    // CenaBrutto are never touched.
    static bool Load(srodekProps &p, QString &strMsg);
    // The same for the contract item of the record's idUmowa: by the contract item id
    // (loadByIdSrodek; an item without period rows comes back with its period values
    // empty), or by code among the period rows that cover dataWydania, both ends included.
    static bool LoadFromUmowy(srodekProps &p, QString &msg, bool loadByIdSrodek);
    // Writes the record as a new catalogue row; the database numbers it. A code the
    // table holds already is refused by its unique index.
    static bool Insert(const srodekProps &p, QString &strMsg);
    // Rewrites the catalogue row that has the record's code (the id plays no part);
    // true also when no row has it.
    static bool Update(const srodekProps &p, QString &strMsg);
    // Aktywny "0" / "1" for the row with the id; true also when no row has it.
    static bool Delete(std::int32_t id, QString &strMsg);
    static bool UnDelete(std::int32_t id, QString &msg);
    // True with "W bazie istnieje pozycja o takim kodzie!" and the row's id when a row,
    // active or deleted, has the code; false with an empty message when none does (a
    // blank code never matches); false with the reason on a failure.
    static bool ExistKod(const QString &Kod, QString &msg, std::int32_t &IdSrodek);
    // True when the catalogue row of the code holds exactly this benefit code; when it
    // holds another, false and the argument becomes the stored code (trimmed).
    static bool IsPoprawnyKodSwiadczenia(const QString &KodSrodka, QString &KodSwiadczenia);
    // The catalogue's benefit code of the item; "" when there is none or on a failure.
    static QString GetKodSwiadczenia(const QString &KodSrodka);

    // --- supply history: only active orders count, never the order in hand (IdWniosku;
    // 0 for an order not stored yet).

    // saPobrane: another order on the same document number gave the same patient the
    // item, its waiting period reaching dataRealizacji (Karencja >= date) and issued on
    // or before it; for a side "N", "L" or "P" only positions on that side or on both
    // ("O") count. True when the query ran.
    static bool SaWTymOkresiePobranePrzedmioty(const QString &KodSrodka, const QDate &dataRealizacji,
                                               const QString &Pesel, std::int32_t IdWniosku, const QString &zlecNumer,
                                               bool &saPobrane, const QString &Umiejscowienie);
    // The supply periods (Id, OkresVivediziradeOd, OkresVivediziradeDlugosc) of the item
    // in the patient's other orders on the same document number, one row per position.
    // True when there is at least one, rsPozycje then holding them; false (rsPozycje
    // untouched) when there is none or the query failed.
    static bool SaJuzPobraneTakiePrzedmioty(const QString &KodSrodka, const QString &Pesel, const QString &NrKarty,
                                            std::int32_t IdWniosku, Recordset &rsPozycje);
    // The pieces of the item the patient received in other orders issued before
    // dataKarencji whose waiting period ends on the earliest end after dataRealizacji
    // (or, with none, on dataKarencji). dataKarencji ("yyyy-MM-dd") is filled with that
    // end when the caller gave no date. False when a query failed or no date was at hand.
    static bool IlePrzedmiotowJestPobranych(const QString &KodSrodka, const QDate &dataRealizacji, const QString &Pesel,
                                            std::int32_t IdWniosku, std::int32_t &iloscNaStanie, QString &dataKarencji);
};

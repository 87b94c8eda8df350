#pragma once
// The contract facade the rest of the program calls: the contract of a year, of a date
// or by id, saving a contract with its rows (the import's only way in), the next free
// row numbers, and the deletion of a contract. Holds no state.
#include "contracts/umowapersist.h"
#include <QDate>
#include <QString>
#include <cstdint>

class umowaCtr {
public:
    static bool Load(umowaProps &props, QString &msg);
    // No contract for the year: true with IDUmowy 0.
    static bool LoadByRok(umowaProps &props, std::int16_t Rok, QString &msg);
    // The contract of the date's calendar year; 0 when the year has none or the look-up
    // failed.
    static std::int32_t GetUmowaIdByRok(const QDate &dataZlecenia, QString &msg);
    // The contract an order falls under: the one its contract code names, else the
    // contract of its date's year; 0 when there is none or the look-up failed.
    static std::int32_t GetUmowaIdWniosku(const QString &KodUmowy, const QDate &Data, QString &msg);

    // Writes the header. With a non-zero IDUmowy the stored contract of that number is
    // deleted first (all seven tables) and the header is written under the same number;
    // with 0 the header takes the next free number, which the record then holds. The
    // deletion and the insert are one unit inside the caller's transaction.
    static bool Save(umowaProps &props, QString &msg);
    static bool SaveSrodek(const umowaSrodekProps &props, QString &msg);
    static bool SaveSrodekOkres(const umowaSrodekOkresProps &props, QString &msg);
    static bool SaveFilia(const umowaFiliaProps &props, QString &msg);
    static bool SaveProdukt(const umowaProduktProps &props, QString &msg);
    static bool SavePakiet(const umowaPakietProps &props, QString &msg);
    static bool SavePlan(const umowaPlanProps &props, QString &msg);
    static std::int32_t GetNextIdSrodek();
    static std::int32_t GetNextIdSrodekOkres();
    static std::int32_t GetNextIdProdukt();
    static std::int32_t GetNextIdPlanPozycja();

    // Deletes the contract with all its rows in one transaction: all or nothing.
    static bool DeleteUmowa(std::int32_t IDUmowy, QString &msg);
};

#pragma once
// SQL of the payer contracts: the look-ups of a contract (by id, year, contract code),
// the inserts of the header and of the six kinds of rows, the next free row numbers and
// the deletion of a contract from all seven tables. Works on Global::gDBConnection;
// every value travels as a bound parameter.
//
// Nothing here begins or ends the caller's transaction: the inserts and the deletion
// run inside the one the caller holds (the import's), so that its rollback restores
// everything. Failures are logged under "umowaPersist.<operation>" and come back as
// false (or 0) with the message.
#include "contracts/umowafiliaprops.h"
#include "contracts/umowapakietprops.h"
#include "contracts/umowaplanprops.h"
#include "contracts/umowaproduktprops.h"
#include "contracts/umowaprops.h"
#include "contracts/umowasrodekokresprops.h"
#include "contracts/umowasrodekprops.h"
#include <QString>
#include <cstdint>

class umowaPersist {
public:
    // The text of every failed save and of a failed deletion.
    static const QString SaveError;

    // Fills the record from the contract umowakProps.IDUmowy(); an id that is not
    // stored gives true and leaves the record as it was. A stored null date fails.
    static bool Load(umowaProps &umowakProps, QString &strMsg);
    // The contract of the year: IDUmowy becomes the year's largest id (0 without one,
    // the other fields then untouched); when the year has a contract the record is
    // filled from it.
    static bool LoadByRok(umowaProps &umowakProps, std::int16_t Rok, QString &strMsg);
    // The largest IDUmowy of the year, or of the payer's contract code (letter case
    // ignored, as codes compare everywhere; nothing trimmed); 0 when there is none or the
    // look-up failed (msg then says why).
    static std::int32_t GetUmowaIdByRok(std::int16_t Rok, QString &msg);
    static std::int32_t GetUmowaIdByKodUmowy(const QString &KodUmowy, QString &msg);

    // One insert each. Texts longer than their column are refused, never cut.
    static bool Save(const umowaProps &props, QString &msg);
    static bool SaveSrodek(const umowaSrodekProps &props, QString &msg);
    static bool SaveSrodekOkres(const umowaSrodekOkresProps &props, QString &msg);
    static bool SaveFilia(const umowaFiliaProps &props, QString &msg);
    static bool SaveProdukt(const umowaProduktProps &props, QString &msg);
    static bool SavePakiet(const umowaPakietProps &props, QString &msg);
    static bool SavePlan(const umowaPlanProps &props, QString &msg);

    // The largest number stored in the table plus one (1 for an empty table); 0 when
    // the look-up failed (logged).
    static std::int32_t GetNextId4Umowa();
    static std::int32_t GetNextIdSrodek();
    static std::int32_t GetNextIdSrodekOkres();
    static std::int32_t GetNextIdProdukt();
    static std::int32_t GetNextIdPlanPozycja();

    // Deletes the contract's rows from T_UMOWA, T_UMOWA_FILIA, T_UMOWA_PAKIET,
    // T_UMOWA_PLAN, T_UMOWA_PRODUKT, T_UMOWA_SRODEK and T_UMOWA_SRODEK_OKRES in that
    // order, stopping at the first failure. The cells' order-number ranges and the
    // orders stay. msg is touched only on failure.
    static bool DeleteUmowa(std::int32_t IDUmowy, QString &msg);
};

#pragma once
// SQL of one order: loading its header with its positions and contract, inserting and
// updating it with all its positions, soft deletion and restoring, the register of
// reported orders changed later, the next sequence number and the payer's remarks.
// Works on Global::gDBConnection; every write is one transaction (nested in the
// caller's when one is open).
#include "orders/wniosekprops.h"
#include "platform/db/connection.h"
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class ustawieniaProps;
class WniosekLpLicznik;

class WniosekPersist {
public:
    static bool Load(wniosekProps &props, QString &msg);
    static bool Insert(wniosekProps &props, QString &msg);
    static bool Update(wniosekProps &props, QString &msg);
    static bool Delete(wniosekProps &props, QString &msg);
    static bool UnDelete(wniosekProps &props, QString &msg);
    // With a counter, the month's highest number is read once for all the orders it
    // counts (see wnioseklplicznik.h).
    static bool GetLp4Wniosek(wniosekProps &props, const ustawieniaProps &settings, QString &msg,
                              WniosekLpLicznik *licznik = nullptr);
    static bool GetWniosekKomunikaty(int IdWniosek, std::optional<Recordset> &rsPozycje, QString &msg);

private:
    static bool setAktywny(wniosekProps &props, bool aktywny, const char *operation, const QString &sentence,
                           QString &msg);
    static void writePozycje(const wniosekProps &props);
    // Records the report positions of a reported order and clears its stored IdRaport.
    static void RejestrujModyfikacjeRaportu(const wniosekProps &props);
};

// New orders written one after another through statements prepared once (the import of
// a message with thousands of them), with the columns and checks of WniosekPersist::Insert.
// Runs inside the caller's transaction; a failure throws db::Error.
class WniosekWsad {
public:
    WniosekWsad();
    ~WniosekWsad();
    WniosekWsad(const WniosekWsad &) = delete;
    WniosekWsad &operator=(const WniosekWsad &) = delete;
    // Inserts the order with its positions; the record receives its id.
    void Insert(wniosekProps &props);

private:
    db::Statement m_header;
    db::Statement m_pozycja;
};

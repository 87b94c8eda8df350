#pragma once
// SQL of the supplier branches: the program's own table T_Oddzialy (work mode 0) and the
// cells of a contract, T_UMOWA_FILIA with their ranges in T_UMOWA_FILIA_ZAKRESY_LP (work
// mode 1). Works on Global::gDBConnection; failures are logged and come back as false
// with a message. Codes compare without regard to letter case.
#include "branches/oddzialprops.h"
#include <QString>
#include <memory>

class oddzialPersist {
public:
    // Fills the record from T_Oddzialy by its Kod, deleted branches included. The code
    // is cleared first; it is set again only when a row is found (IsDirty then false).
    // IsNew becomes true exactly when the code asked for was empty.
    static bool Load(std::shared_ptr<oddzialProps> &props, QString &msg);
    // The same for the cell Kod of the contract idUmowa. A cell without a range row
    // reads range 0 - 0 and Domyslny 0.
    static bool LoadFromUmowa(std::shared_ptr<oddzialProps> &props, QString &msg);

    // Inserts the record into T_Oddzialy as active; empty optional texts are stored as
    // null. A text longer than its column is refused, never cut.
    static bool Insert(const oddzialProps &props, QString &msg);
    // Rewrites the T_Oddzialy row of the record's Kod (the code and Aktywny stay).
    static bool Update(const oddzialProps &props, QString &msg);
    // Soft deletion and restoring: Aktywny 0 / 1. A code without a row is no failure.
    static bool Delete(const QString &kod, QString &msg);
    static bool UnDelete(const QString &kod, QString &msg);
    // True with "W bazie istnieje pozycja o takim kodzie!" when T_Oddzialy holds the
    // code, active or deleted; false with an empty message when not, and false with the
    // reason when the look-up failed.
    static bool ExistKod(const QString &kod, QString &msg);

    // Writes the cell's code, range and default flag to T_UMOWA_FILIA_ZAKRESY_LP in one
    // transaction (nested in the caller's when there is one). A cell made the default
    // takes the flag from every other row: at most one default in the database.
    static bool SaveInUFZ(const oddzialProps &props, QString &msg);
    // Fills the record with the default cell of the contract idUmowa; without one the
    // record stays exactly as it was. IsNew and IsDirty are never set here.
    static bool LoadDomyslny(std::shared_ptr<oddzialProps> &props, QString &msg);
    // Makes the only cell of the contract its default, keeping a range the cell already
    // has; a contract with no cell or several is left alone.
    static bool SetAsDefault(int idUmowa, QString &msg);
};

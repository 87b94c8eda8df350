#pragma once
// All SQL of the settings: the one row of T_Ustawienia in the open branch database, the
// last user's login in "user.dat" and the service codes of T_SERWIS_KOD. Stateless;
// every operation catches its own failures, logs them and answers with a Boolean and,
// where it has one, a message.
#include "settings/ustawieniaprops.h"
#include <QString>
#include <memory>
#include <optional>

class UstawieniaPersist {
public:
    // Fills the record (a new one when `props` is empty) from the first settings row.
    // Without a row: true, IsEmpty true, fields untouched. While gDBConnection holds no
    // connection a connection of its own is opened and closed again.
    static bool Load(std::shared_ptr<ustawieniaProps> &props, QString &msg);
    // The payer branch of the first settings row, read from the column every schema
    // version has, so that a database not yet migrated can be asked too. Without a row:
    // true and no branch.
    static bool LoadOddzialJuv(std::optional<int> &oddzialJuv, QString &msg);
    // The first row: the identity and address texts from the record, every other column
    // its first-run default.
    // The values the first insert writes for the columns it does not take from the record,
    // put into the record, so that a window shows what will be stored.
    static void FirstRunDefaults(ustawieniaProps &p);
    static bool Insert(const std::shared_ptr<ustawieniaProps> &props, QString &msg);
    // Writes the record into every settings row (there is meant to be one).
    static bool Update(const std::shared_ptr<ustawieniaProps> &props, QString &msg);
    // Records the last user's login in "user.dat" (the row with Id 1).
    static bool SaveOstatniUzytkownik(const QString &login, QString &msg);
    // True when the text matches one of the stored service codes. Codes are stored as
    // salted slow hashes and compared in constant time; every try is logged without
    // the text itself. A failure answers false.
    static bool SprawdzHasloSerwisowe(const QString &haslo);
};

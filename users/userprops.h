#pragma once
// One user account in memory: what T_User stores and the password boxes of the dialogs.
// Texts read back trimmed (Functions::NzStr) while the stored text stays as written; the
// password forms are computed from the stored texts. No identity and no "new" flag:
// whoever saves the record says whether the account is new.
//
// ZmianaHasla has two sides: the value written (normally the expiry date loaded from
// T_User) is what IsHasloDoZmiany compares; the value read is the expiry a save writes,
// 2099-12-31 when ZmianaHaslaIle is 0, otherwise today plus ZmianaHaslaIle days.
#include "users/haslodigest.h"
#include <QDateTime>
#include <QString>

class userProps {
public:
    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v) { m_IsDirty = v; }

    // Text members: a write that differs (letter case included) marks the record dirty.
    QString login() const;
    void setLogin(const QString &v);
    QString Haslo() const;  // the password in clear, in memory only
    void setHaslo(const QString &v);
    QString HasloNowe1() const;
    void setHasloNowe1(const QString &v);
    QString HasloNowe2() const;
    void setHasloNowe2(const QString &v);
    QString PelnaNazwa() const;
    void setPelnaNazwa(const QString &v);

    QDateTime ZmianaHasla() const;
    void setZmianaHasla(const QDateTime &v) { m_ZmianaHasla = v; }  // not dirty
    qint32 ZmianaHaslaIle() const { return m_ZmianaHaslaIle; }
    void setZmianaHaslaIle(qint32 v);
    // True from the day of the stored expiry on; a record never loaded (zero date) is due.
    bool IsHasloDoZmiany() const;
    // 0: the password never expires; 1: it expires every ZmianaHaslaIle days.
    qint32 ObowiazekZmianyHasla() const { return m_ObowiazekZmianyHasla; }
    void setObowiazekZmianyHasla(qint32 v) { m_ObowiazekZmianyHasla = v; }  // not dirty

    // The older digest of the login and password exactly as stored; the empty text when
    // it cannot be computed (logged).
    QString GetPassSHA() const;
    // A new stored form (salted slow hash) of the password as it reads back: blanks
    // around a password never count.
    QString GetPassHash() const;
    // How the login and password, as they read back, match a stored form of either kind.
    HasloDigest::Match MatchPass(const QString &stored) const;

    static QDateTime NeverExpires();  // 2099-12-31
    static QDateTime ZeroDate();      // 1899-12-30

private:
    bool m_IsDirty = false;
    QString m_login;
    QString m_Haslo;
    QString m_HasloNowe1;
    QString m_HasloNowe2;
    QString m_PelnaNazwa;
    QDateTime m_ZmianaHasla = ZeroDate();
    qint32 m_ZmianaHaslaIle = 0;
    qint32 m_ObowiazekZmianyHasla = 0;

    void store(QString &member, const QString &v);
};

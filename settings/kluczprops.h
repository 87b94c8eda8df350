#pragma once
// The payer's key-ring record that is current now (table LIB_CRYPT_CONFIG). The three
// key-ring parts are hexadecimal texts passed through unchanged to the encryption.
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QDateTime>
#include <QString>
#include <optional>

class kluczProps {
public:
    int wersja() const { return m_wersja; }
    void setwersja(int v) { m_wersja = v; }
    // The key identifier within the ring, exactly as stored (NUMERIC).
    Decimal KeyId() const { return m_KeyId; }
    void setKeyId(const Decimal &v) { m_KeyId = v; }
    QString Binary_Value_P() const;
    void setBinary_Value_P(const QString &v) { m_P = v; }
    QString Binary_Value_S() const;
    void setBinary_Value_S(const QString &v) { m_S = v; }
    QString Binary_Value_R() const;
    void setBinary_Value_R(const QString &v) { m_R = v; }
    QDateTime DataOd() const { return m_DataOd; }
    // Takes a date, or a text that reads as one; anything else throws db::Error.
    void setDataOd(const Value &v);
    // The day this installation first saved its settings while the record was current;
    // nullopt until then.
    std::optional<QDateTime> DataInstal() const { return m_DataInstal; }
    void setDataInstal(const Value &v);  // what does not read as a date becomes nullopt

private:
    int m_wersja = 0;
    Decimal m_KeyId;
    QString m_P, m_S, m_R;
    QDateTime m_DataOd;
    std::optional<QDateTime> m_DataInstal;
};

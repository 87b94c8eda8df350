#pragma once
// The header of one payer contract: a row of T_UMOWA. The payer concludes one contract
// per calendar year (an annex replaces it); IDUmowy is the program's own number, 0 for
// a contract not loaded or not yet saved.
//
// Texts read back with NULs as blanks and trimmed, so a text never set or holding only
// blanks reads empty; setters store as given. A new record reads 0, the empty text and
// the zero date (30 December 1899, midnight).
#include <QDateTime>
#include <QString>
#include <cstdint>

class umowaProps {
public:
    static QDateTime zeroDate();

    std::int32_t IDUmowy() const { return m_IDUmowy; }
    void setIDUmowy(std::int32_t v) { m_IDUmowy = v; }
    QString KodUmowy() const;
    void setKodUmowy(const QString &v) { m_KodUmowy = v; }
    QString KodPierwUmowy() const;
    void setKodPierwUmowy(const QString &v) { m_KodPierwUmowy = v; }
    QString KodAneksu() const;
    void setKodAneksu(const QString &v) { m_KodAneksu = v; }
    std::int16_t NrAneksu() const { return m_NrAneksu; }
    void setNrAneksu(std::int16_t v) { m_NrAneksu = v; }
    // "U" a base contract, "A" an annex.
    QString RodzajUmowy() const;
    void setRodzajUmowy(const QString &v) { m_RodzajUmowy = v; }
    std::int16_t Rok() const { return m_Rok; }
    void setRok(std::int16_t v) { m_Rok = v; }
    // The payer's regional branch (1-16) as text.
    QString OWJUV() const;
    void setOWJUV(const QString &v) { m_OWJUV = v; }
    QString RodzajSwiadcz() const;
    void setRodzajSwiadcz(const QString &v) { m_RodzajSwiadcz = v; }
    // The provider code stated in the contract (column KodSwiadcz).
    QString KodSwiadczeniodawcy() const;
    void setKodSwiadczeniodawcy(const QString &v) { m_KodSwiadczeniodawcy = v; }
    QDateTime DataPodpisania() const { return m_DataPodpisania; }
    void setDataPodpisania(const QDateTime &v) { m_DataPodpisania = v; }
    QDateTime DataOd() const { return m_DataOd; }
    void setDataOd(const QDateTime &v) { m_DataOd = v; }
    QDateTime DataDo() const { return m_DataDo; }
    void setDataDo(const QDateTime &v) { m_DataDo = v; }
    std::int32_t IdUmowaAneks() const { return m_IdUmowaAneks; }
    void setIdUmowaAneks(std::int32_t v) { m_IdUmowaAneks = v; }
    // Generation number of the payer's message.
    std::int32_t NrGen() const { return m_NrGen; }
    void setNrGen(std::int32_t v) { m_NrGen = v; }

private:
    std::int32_t m_IDUmowy = 0;
    QString m_KodUmowy;
    QString m_KodPierwUmowy;
    QString m_KodAneksu;
    std::int16_t m_NrAneksu = 0;
    QString m_RodzajUmowy;
    std::int16_t m_Rok = 0;
    QString m_OWJUV;
    QString m_RodzajSwiadcz;
    QString m_KodSwiadczeniodawcy;
    QDateTime m_DataPodpisania = zeroDate();
    QDateTime m_DataOd = zeroDate();
    QDateTime m_DataDo = zeroDate();
    std::int32_t m_IdUmowaAneks = 0;
    std::int32_t m_NrGen = 0;
};

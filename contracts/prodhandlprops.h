#pragma once
// A trade product (produkt handlowy) of a contract, with its price in a month's plan.
//
// The public fields are the inputs of prodHandl::Load: the requested basis of supply
// and supply kind (empty: not checked) and the cell and month whose plan prices the
// product (an empty cell or month 0: no price wanted). After a load IdProdHandl holds
// the outcome: the found id, 0 (not in the contract, or not in the month's package) or
// -1 (basis or supply kind differs).
//
// Texts read back with NULs as blanks and trimmed; a new record holds 0, the empty
// text and false.
#include "platform/value/currency.h"
#include <QString>
#include <cstdint>

class prodHandlProps {
public:
    QString PodstawaRealizacji;  // "W" order, "K" supply card
    QString RodzajVivedizirade;  // "S" item, "N" repair
    QString KodKomorki;
    std::uint8_t Miesiac = 0;

    std::int32_t IDProdukt() const { return m_IDProdukt; }
    void setIDProdukt(std::int32_t v) { m_IDProdukt = v; }
    std::int32_t IDUmowy() const { return m_IDUmowy; }
    void setIDUmowy(std::int32_t v) { m_IDUmowy = v; }
    std::int32_t IdProdHandl() const { return m_IdProdHandl; }
    void setIdProdHandl(std::int32_t v) { m_IdProdHandl = v; }
    QString KodProdHandl() const;
    void setKodProdHandl(const QString &v) { m_KodProdHandl = v; }
    QString KodSrodka() const;
    void setKodSrodka(const QString &v) { m_KodSrodka = v; }
    QString Nazwa() const;
    void setNazwa(const QString &v) { m_Nazwa = v; }
    QString Producent() const;
    void setProducent(const QString &v) { m_Producent = v; }
    QString Model() const;
    void setModel(const QString &v) { m_Model = v; }
    QString ZamowienieInd() const;
    void setZamowienieInd(const QString &v) { m_ZamowienieInd = v; }
    // Gross price in the package active for the cell and month.
    Currency Cena() const { return m_Cena; }
    void setCena(Currency v) { m_Cena = v; }
    bool IsDirty() const { return m_IsDirty; }
    void setIsDirty(bool v) { m_IsDirty = v; }

private:
    std::int32_t m_IDProdukt = 0;
    std::int32_t m_IDUmowy = 0;
    std::int32_t m_IdProdHandl = 0;
    QString m_KodProdHandl;
    QString m_KodSrodka;
    QString m_Nazwa;
    QString m_Producent;
    QString m_Model;
    QString m_ZamowienieInd;
    Currency m_Cena;
    bool m_IsDirty = false;
};

#pragma once
// One item (środek) of a contract: a row of T_UMOWA_SRODEK. IdSrodek is the program's
// own row number; the rest comes from the payer's message.
#include <QString>
#include <cstdint>

class umowaSrodekProps {
public:
    std::int32_t IdSrodek = 0;
    std::int32_t IDUmowy = 0;
    QString KodSrodka;
    QString Nazwa;
    QString RodzajVivedizirade;  // "S" an item, "N" a repair
    std::uint8_t WymaganeUmiejscowienie = 0;  // 2: an order position must name a side
    QString PodstawaRealizacji;  // "K" supply card, "W" order
    QString KodWGRozp;
    QString KodSwiadczenia;

    // The payer's two-letter item group as sent; read back as the catalogue's group:
    // "PO" "0", "SP" "1", "SO" "2", "AS" "3", anything else (compared exactly) "".
    void setTypSrodka(const QString &v) { m_TypSrodka = v; }
    QString TypSrodka() const;

private:
    QString m_TypSrodka;
};

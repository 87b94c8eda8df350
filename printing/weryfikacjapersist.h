#pragma once
// The verification of a month's orders: every active order with positions dated in the
// month is loaded and checked with the order rules of the verification report; the
// orders with findings make the error list (NrWniosku, DataRealizacji, Opis) in the
// order of their document numbers. Only reads: no order is ever saved.
#include "platform/recordset/recordset.h"
#include <QDate>
#include <QString>
#include <optional>

class WeryfikacjaPersist {
public:
    // True only when the list has at least one order. False with msg: the missing-contract
    // notice (a month of 2008 or later without a contract), "Brak danych na raport!",
    // "Wnioski poprawne.", the message of an order that cannot be loaded, or a read error.
    bool Load(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsPozycje,
              QString &KodSwiadczeniodawcy, QString &NrUmowy, QString &okres, QString &msg);

    // The missing-contract notice of this function.
    static QString KomunikatBrakUmowy();
    static Recordset PustaLista();
};

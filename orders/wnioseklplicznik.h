#pragma once
// The next sequence numbers of many new orders written in one transaction (an import of
// a month of thousands of orders). Each month's highest number is read from the database
// once; every order written afterwards is counted in as it is written, so each new order
// gets the number that reading the month anew would give it, without reading the whole
// month for every order. Lives inside the caller's transaction; every order written
// while it lives must be reported before (rewritten ones) and after its write.
#include "platform/db/connection.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class ustawieniaProps;

class WniosekLpLicznik {
public:
    WniosekLpLicznik() = default;
    WniosekLpLicznik(const WniosekLpLicznik &) = delete;
    WniosekLpLicznik &operator=(const WniosekLpLicznik &) = delete;

    // Before a stored order is rewritten: a highest number that may be this order's is
    // read anew when next needed (the rewrite may lower it).
    void przedZapisem(int idWniosku);
    // After an order was inserted or rewritten: its number counts from now on.
    void poZapisie(int idWniosku);
    // The settings the rule starts from, read once for the bulk. Each call gives the same
    // working record, set back to them, which the rule may change for one order: it is
    // valid until the next call.
    std::shared_ptr<ustawieniaProps> ustawienia();

private:
    friend class WniosekPersist;
    // One query of the numbering rule (a month, and the branch or kind it is limited to).
    struct Zakres {
        QString sql;
        std::vector<Value> binds;
        std::optional<Decimal> najwyzszy;     // none: no numbered order counts
        std::optional<db::Statement> wiersz;  // the same query limited to one order
    };
    // The highest number the query counts, read from the database the first time.
    std::optional<Decimal> najwyzszy(const QString &sql, const std::vector<Value> &binds);
    // The order's number when the query counts the order.
    std::optional<Decimal> numerWiersza(Zakres &z, int idWniosku);

    std::vector<Zakres> m_zakresy;
    std::shared_ptr<ustawieniaProps> m_ustawienia;
    std::shared_ptr<ustawieniaProps> m_robocze;
};

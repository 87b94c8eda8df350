/*
 * Builds an in-memory Recordset of the sixteen branches from the fixed text list, and each call
 * makes a new one. Both lookups load a fresh list and search it with find, and every call runs
 * inside Functions::Logged under kOwner.
 */
#include "settings/oddzialyjuv.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <array>
#include <stdexcept>

namespace {

const std::array<const char *, 16> kOpisy = {
    "01 - Dolnośląski",   "02 - Kujawsko - Pomorski", "03 - Lubelski",
    "04 - Lubuski",       "05 - Łódzki",              "06 - Małopolski",
    "07 - Mazowiecki",    "08 - Opolski",             "09 - Podkarpacki",
    "10 - Podlaski",      "11 - Pomorski",            "12 - Śląski",
    "13 - Świętokrzyski", "14 - Warmińsko - Mazurski", "15 - Wielkopolski",
    "16 - Zachodnio - Pomorski",
};

const QString kOwner = QStringLiteral("oddzialyJUV");

Recordset build()
{
    Recordset rs({Field{QStringLiteral("Kod"), FieldType::Integer, 0, true},
                  Field{QStringLiteral("Opis"), FieldType::Text, 50, true}});
    // Each code is its position plus one: "01 - Dolnośląski" gets 1 and the sixteenth entry gets
    // 16, so each code matches the number that starts its text.
    for (int i = 0; i < int(kOpisy.size()); ++i) {
        rs.addNew();
        // A refused value throws rather than leaving a half-filled row in the list.
        if (!rs.setValue(0, Value(i + 1)) || !rs.setValue(1, Value(QString::fromUtf8(kOpisy[i]))))
            throw std::runtime_error("payer branch row refused by the list");
        rs.update();
    }
    // Leaves the list on code 1 for the caller.
    rs.moveFirst();
    return rs;
}

}  // namespace

bool oddzialyJUV::Load(std::optional<Recordset> &rsOddzialyJUV)
{
    return Functions::Logged(kOwner, "Load", [&] {
        rsOddzialyJUV = build();
        return true;
    });
}

int oddzialyJUV::GetKodByName(const QString &OddzialJuv, QString &strMsg)
{
    strMsg.clear();
    return Functions::Logged(kOwner, "GetKodByName", [&] {
        std::optional<Recordset> rs;
        // A failed load, no list or an empty list each give 0, the same as an unknown name.
        if (!Load(rs) || !rs || rs->isEmpty())
            return 0;
        // A blank name is no name at all: it matches nothing.
        const QString name = Functions::NzStr(Value(OddzialJuv));
        if (name.isEmpty())
            return 0;
        rs->moveFirst();
        // Compares the whole display text exactly, so "05 - Łódzki" finds 5 and "Łódzki" finds
        // nothing.
        if (!rs->find([&name](const Recordset::RowView &row) { return row[QStringLiteral("Opis")].text() == name; }))
            return 0;
        // Reads Kod from the row where find stopped.
        return int(rs->value(QStringLiteral("Kod")).toInt64().value_or(0));
    });
}

QString oddzialyJUV::GetNameByKod(int KodJuv, QString &strMsg)
{
    strMsg.clear();
    return Functions::Logged(kOwner, "GetNameByKod", [&] {
        std::optional<Recordset> rs;
        if (!Load(rs) || !rs || rs->isEmpty())
            return QString();
        rs->moveFirst();
        // Codes outside 1-16, for example 0 or 17, match no row and give "".
        if (!rs->find([KodJuv](const Recordset::RowView &row) { return row[QStringLiteral("Kod")].toInt64() == KodJuv; }))
            return QString();
        return Functions::NzStr(rs->value(QStringLiteral("Opis")));
    });
}

/*
 * Builds a new in-memory list of the three fixed encryption modes, each row a short code and its
 * description, inside Functions::Logged, whose bool result Load returns. The lambda yields true
 * only once every row is stored.
 */
#include "settings/szyfrowanie.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <stdexcept>

bool Szyfrowanie::Load(std::optional<Recordset> &rsSzyfrowanie)
{
    static const char *const kModes[][2] = {
        {"0", "Nie szyfruj sprawozdań dla JUV"},
        {"1", "Szyfruj sprawozdania dla JUV"},
        {"2", "Generuj obie wersje sprawozdań (zaszyfrowaną i niezaszyfrowaną)"},
    };
    return Functions::Logged(QStringLiteral("Szyfrowanie"), "Load", [&] {
        Recordset rs({Field{QStringLiteral("Typ"), FieldType::Text, 5, true},
                      Field{QStringLiteral("TypOpis"), FieldType::Text, 150, true}});
        for (const auto &mode : kModes) {
            rs.addNew();
            // A refused value throws out of the lambda before the move at its end, so
            // rsSzyfrowanie is assigned only when all three rows are in place.
            if (!rs.setValue(0, Value(QString::fromUtf8(mode[0]))) || !rs.setValue(1, Value(QString::fromUtf8(mode[1]))))
                throw std::runtime_error("encryption mode row refused by the list");
            rs.update();
        }
        rs.moveFirst();
        rsSzyfrowanie = std::move(rs);
        return true;
    });
}

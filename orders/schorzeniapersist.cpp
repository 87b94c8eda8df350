/*
 * Runs the two read-only queries on T_RODZAJE_SCHORZEN inside PersistSupport::guarded, which turns
 * a failure into a false result and a message.
 */
#include "orders/schorzeniapersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

bool SchorzeniaPersist::Load(std::optional<Recordset> &rsSchorzenia, QString &msg)
{
    // Cleared first so a success leaves msg empty.
    msg.clear();
    return PersistSupport::guarded(QStringLiteral("SchorzeniaPersist"), "Load",
                                   QStringLiteral("Wystąpił błąd podczas wczytywania listy schorzeń!"), msg, [&] {
        // The optional is assigned only after the query returns, so a failing query leaves it
        // unset.
        rsSchorzenia = PersistSupport::connection().query(
            QStringLiteral("Select Kod, Opis From T_RODZAJE_SCHORZEN Order By Kod Asc"));
    });
}

bool SchorzeniaPersist::KodSchorzeniaExist(const QString &kod, QString &msg)
{
    msg.clear();
    // The code is compared as given: one with blanks around it is not in the dictionary.
    bool exists = false;
    QString failure;
    // guarded's own message goes into a local; the caller instead gets one fixed sentence for any
    // failure.
    const bool ok = PersistSupport::guarded(QStringLiteral("SchorzeniaPersist"), "KodSchorzeniaExist", QString(),
                                            failure, [&] {
        // A null scalar means no row carries the code. The database's comparison decides matching,
        // and the tests show it ignores case.
        exists = !PersistSupport::connection()
                      .scalar(QStringLiteral("Select Kod From T_RODZAJE_SCHORZEN Where Kod = ?"),
                              {Value(kod)})
                      .isNull();
    });
    if (!ok) {
        msg = QStringLiteral("Nie można dokonać walidacji kodu schorzenia!");
        return false;
    }
    // A missing code gets a message distinct from the failure one, and false.
    if (!exists)
        msg = QStringLiteral("W bazie nie odnaleziono schorzenia o podanym kodzie!");
    return exists;
}

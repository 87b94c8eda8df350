#pragma once
// The existence questions about the stored orders (T_WNIOSKI) that the order rules ask
// before an order is saved, restored or imported. Every value is bound as a parameter.
// A failure is logged under "WniosekPersist.<operation>" and answers false (with the
// reason in the message where there is one), so a storage failure never blocks the
// user. Document numbers compare without regard to letter case.
#include <QDateTime>
#include <QString>
#include <optional>

class wniosekProps;
class ustawieniaProps;

class WniosekExistPersist {
public:
    // Another active confirmed order (kind "Z", id other than `id`) carries the number;
    // with a bound, only one dated before it counts. True sets the two-line message.
    static bool ExistNrDocumentu(const QString &nrDokumentu, int id, QString &msg,
                                 const std::optional<QDateTime> &dataGraniczna);
    // A deleted confirmed order other than `id` carries the number.
    static bool ExistDeactivateNrDocumentu(const QString &nrDokumentu, int id, QString &msg);
    // Another active order of the same month (and branch / report kind, as the settings
    // scope the numbering) carries the order's sequence number; an order without a number
    // (0) shares none. The message is set only on True.
    static bool ExistLpWniosku(const wniosekProps &props, const ustawieniaProps &settings, QString &msg);
    // An order (active or deleted) imported from the same originating order: its id and
    // IdRaport are copied into the record.
    static bool ExistIdOryg(wniosekProps &props);
};

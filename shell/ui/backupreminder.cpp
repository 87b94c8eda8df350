/*
 * Turns the date of the newest backup and today's date into a BackupReminder level, then builds
 * its tooltip and warning texts from that level. evaluate alone decides the level from the day
 * count, and the text methods only read level, days and listError.
 */
#include "shell/ui/backupreminder.h"

namespace {

// Thresholds in whole days: up to 29 days is Plain, 30 to 90 is Old, and 91 or more is TooOld.
constexpr qint64 OldFrom = 30;
constexpr qint64 TooOldFrom = 91;

const QString PleaseBackUp = QStringLiteral("Proszę wykonać aktualną kopię bazy danych");

QString daysAgo(qint64 days)
{
    return QStringLiteral("Ostatnią kopię bazy danych wykonano ") + QString::number(days) + QStringLiteral(" dni temu.");
}

QString unreadable(const QString &why)
{
    return QStringLiteral("Nie można odczytać listy kopii zapasowych (%1).").arg(why);
}

}  // namespace

QString BackupReminder::toolTip() const
{
    // Old gets only a tooltip; TooOld also gets a warning box from message().
    if (level == Level::Old || level == Level::TooOld)
        return daysAgo(days);
    if (level == Level::ListUnreadable)
        return unreadable(listError);
    return {};
}

QString BackupReminder::message() const
{
    switch (level) {
    case Level::NeverMade:
        return QStringLiteral("Ostrzeżenie! Nie była jeszcze wykonana kopia bazy danych.\n") + PleaseBackUp;
    case Level::TooOld:
        return QStringLiteral("Ostrzeżenie! ") + daysAgo(days) + QLatin1Char('\n') + PleaseBackUp;
    case Level::ListUnreadable:
        return QStringLiteral("Ostrzeżenie! ") + unreadable(listError)
            + QStringLiteral("\nNie wiadomo więc, kiedy wykonano ostatnią kopię bazy danych.");
    case Level::Plain:
    case Level::Old:
        break;
    }
    return {};
}

BackupReminder BackupReminder::evaluate(const std::optional<QDateTime> &lastBackup, const QDate &today)
{
    BackupReminder r;
    // An empty optional and the NoBackupDate marker both mean no backup was made. They are checked
    // before validity, so days are never counted from 1900.
    if (!lastBackup || lastBackup->date() == NoBackupDate()) {
        r.level = Level::NeverMade;
        return r;
    }
    // An invalid time or date leaves the default: Plain with 0 days.
    if (!lastBackup->isValid() || !today.isValid())
        return r;
    // Negative for a backup dated after today, which stays Plain. For example, a backup on 1 March
    // checked on 31 March gives 30 days, which is Old.
    r.days = lastBackup->date().daysTo(today);
    if (r.days >= TooOldFrom)
        r.level = Level::TooOld;
    else if (r.days >= OldFrom)
        r.level = Level::Old;
    return r;
}

BackupReminder BackupReminder::unreadableList(const QString &why)
{
    BackupReminder r;
    r.level = Level::ListUnreadable;
    r.listError = why;
    return r;
}

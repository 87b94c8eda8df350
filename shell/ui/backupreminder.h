#pragma once
// The main window's backup reminder: from the time of the newest backup of the open
// database and today's date, how the backup button looks and what the user is told.
//   no backup ever made          red, bold button and a warning box
//   fewer than 30 days (or a     plain button
//   backup dated in the future)
//   30 to 90 days                red, bold button with a tooltip
//   91 days and more             red, bold button, the tooltip and a warning box
//   the backup list cannot be    plain button; the tooltip and a warning box say so
//   read                         and why (nothing is known of the last backup)
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

struct BackupReminder {
    enum class Level { Plain, Old, TooOld, NeverMade, ListUnreadable };

    Level level = Level::Plain;
    qint64 days = 0;    // whole calendar days since the last backup (Old, TooOld)
    QString listError;  // why the backup list could not be read (ListUnreadable)

    bool highlighted() const { return level != Level::Plain && level != Level::ListUnreadable; }
    // Empty when the button carries no tooltip.
    QString toolTip() const;
    // Empty when no box is shown.
    QString message() const;

    // The day from which a backup counts as never made ("no time" in the backup list).
    static QDate NoBackupDate() { return QDate(1900, 1, 1); }

    // `lastBackup` empty or on NoBackupDate(): no backup was ever made. An invalid time
    // (the list could not be read) gives a plain button: nothing is known.
    static BackupReminder evaluate(const std::optional<QDateTime> &lastBackup, const QDate &today);
    // Over a backup list that could not be read, for the reason `why`.
    static BackupReminder unreadableList(const QString &why);
};

#pragma once
// Replacing a file in one step: the bytes go to a private temporary file (mode 0600)
// beside the target, are synced, and the temporary file is renamed over the target. A
// reader sees the old file or the new one, never a part; after a failure the old file is
// untouched and no temporary file is left.
#include <QByteArray>
#include <QString>

namespace eksport {

// False with the reason in `error` when the folder cannot be written, the disk is full,
// or the target is a folder.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace eksport

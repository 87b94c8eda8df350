#pragma once
// The template databases of the installation, made by the build and shipped beside
// the executables: "defdb.bin" (an empty branch database) and "defsu.bin" (the users
// database). They are keyed with the default database password; a copy is rekeyed
// when the installation uses another one.
#include <QString>

namespace Templates {

inline const QString BranchTemplate = QStringLiteral("defdb.bin");
inline const QString UsersTemplate = QStringLiteral("defsu.bin");

// The key the build gave the templates (the default database password).
QString buildKey();

// The template's path: beside the executable, else in the build tree; empty when
// neither holds it.
QString path(const QString &name);

// Copies the template to `targetPath` keyed with AppConfig::databasePassword().
// Never replaces an existing file: false with `error` set when the target exists,
// the template is missing or the copy fails (no partial file is left behind).
bool copyTo(const QString &name, const QString &targetPath, QString *error = nullptr);

}  // namespace Templates

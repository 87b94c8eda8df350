#pragma once
// A fresh data folder for one test: sets $DUZEDAVIVA_HOME to a temporary folder and
// puts the previous value back afterwards.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder &) = delete;
    TempDataFolder &operator=(const TempDataFolder &) = delete;
    QString path() const;
    QString file(const QString &name) const;
private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

}  // namespace testsupport

/*
 * Points DUZEDAVIVA_HOME at a temporary folder for the object's lifetime, remembering whether the
 * variable was set and to what. DataFolder::reset() is called after each change of the variable.
 */
#include "testsupport/tempdatafolder.h"
#include "platform/core/datafolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
constexpr const char *kHomeVariable = "DUZEDAVIVA_HOME";
}

TempDataFolder::TempDataFolder()
    : m_previous(qgetenv(kHomeVariable)),
      m_hadPrevious(qEnvironmentVariableIsSet(kHomeVariable))
{
    EXPECT_TRUE(m_dir.isValid()) << "no temporary folder: " << m_dir.errorString().toStdString();
    qputenv(kHomeVariable, QFile::encodeName(m_dir.path()));
    DataFolder::reset();
}

TempDataFolder::~TempDataFolder()
{
    // The destructor body runs before m_dir is destroyed, so the variable stops naming the folder
    // before the folder is removed.
    if (m_hadPrevious)
        qputenv(kHomeVariable, m_previous);
    else
        qunsetenv(kHomeVariable);
    DataFolder::reset();
}

QString TempDataFolder::path() const
{
    return m_dir.path();
}

QString TempDataFolder::file(const QString &name) const
{
    return m_dir.filePath(name);
}

}  // namespace testsupport

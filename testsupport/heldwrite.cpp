#include "testsupport/heldwrite.h"

#include "platform/core/appconfig.h"
#include "testsupport/wait.h"
#include <QFileInfo>
#include <QStandardPaths>

namespace testsupport {

HeldWrite::HeldWrite(const QString &path, const QString &sql, Hold hold)
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (cli.isEmpty()) {
        m_errors = QStringLiteral("the sqlcipher client is not installed");
        return;
    }
    m_process.start(cli, {path});
    if (!started(m_process)) {
        m_errors = m_process.errorString();
        return;
    }
    QString script = QStringLiteral("PRAGMA key = '%1';\n").arg(AppConfig::databasePassword());
    if (hold == Hold::Spilled)
        script += QStringLiteral("PRAGMA cache_size = 2;\n");
    script += hold == Hold::Reading ? QStringLiteral("BEGIN;\n") : QStringLiteral("BEGIN IMMEDIATE;\n");
    const bool ran = run(script + sql + QLatin1Char('\n'));
    m_holding =
        ran && m_errors.isEmpty() && (hold != Hold::Spilled || QFileInfo(path + QStringLiteral("-journal")).size() > 0);
}

HeldWrite::~HeldWrite() { release(); }

bool HeldWrite::run(const QString &script)
{
    // Printed by a shell the client starts once the script has run: the client's own output
    // to a pipe is buffered, a child's ends with the child. Each step has its own, so that
    // one step's cannot be taken for the next's.
    const QByteArray marker = "held-write-step-" + QByteArray::number(++m_steps);
    m_process.write((script + QStringLiteral(".shell echo %1\n").arg(QLatin1String(marker))).toUtf8());
    QByteArray out;
    (void)waitFor([&] {
        out += m_process.readAllStandardOutput();
        return out.contains(marker) || m_process.state() != QProcess::Running;
    });
    // The client writes its errors unbuffered, before it goes on to the marker.
    m_errors += QString::fromUtf8(m_process.readAllStandardError()).trimmed();
    return out.contains(marker);
}

bool HeldWrite::commit()
{
    if (m_process.state() != QProcess::Running)
        return false;
    m_errors.clear();
    return run(QStringLiteral("COMMIT;\n")) && m_errors.isEmpty();
}

void HeldWrite::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // After a commit there is nothing to roll back, which the client says and ends all the same.
    m_process.write("ROLLBACK;\n");
    m_process.closeWriteChannel();
    if (!finished(m_process))
        m_process.kill();
    finished(m_process);
}

}  // namespace testsupport

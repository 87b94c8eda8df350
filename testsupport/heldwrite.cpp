#include "testsupport/heldwrite.h"

#include "platform/core/appconfig.h"
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace testsupport {

namespace {
// Printed by a shell the client starts once the UPDATE is done: the client's own output
// to a pipe is buffered, a child's ends with the child.
constexpr char Marker[] = "held-write-running";
}  // namespace

HeldWrite::HeldWrite(const QString &path, const QString &update, int holdMs)
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (cli.isEmpty()) {
        m_errors = QStringLiteral("the sqlcipher client is not installed");
        return;
    }
    m_process.start(cli, {path});
    if (!m_process.waitForStarted(10000)) {
        m_errors = m_process.errorString();
        return;
    }
    QString script =
        QStringLiteral("PRAGMA key = '%1';\nPRAGMA cache_size = 2;\nBEGIN IMMEDIATE;\n%2\n.shell echo %3\n")
            .arg(AppConfig::databasePassword(), update, QLatin1String(Marker));
    if (holdMs >= 0)
        script += QStringLiteral(".shell sleep %1\nROLLBACK;\n").arg(QString::number(holdMs / 1000.0, 'f', 3));
    m_process.write(script.toUtf8());
    if (holdMs >= 0)
        m_process.closeWriteChannel();
    QByteArray out;
    const QDeadlineTimer deadline(60000);
    while (!out.contains(Marker) && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(deadline.remainingTime()));
        out += m_process.readAllStandardOutput();
    }
    m_errors = QString::fromUtf8(m_process.readAllStandardError()).trimmed();
    m_holding = out.contains(Marker) && m_errors.isEmpty() && QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}

HeldWrite::~HeldWrite() { release(); }

void HeldWrite::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("ROLLBACK;\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    m_process.waitForFinished(10000);
}

}  // namespace testsupport

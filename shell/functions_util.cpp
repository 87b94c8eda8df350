/*
 * Stateless helpers built on Qt and POSIX: a PESEL check-digit test, a braced upper-case GUID,
 * zero padding, the effective user's login name from the system user database, the temporary
 * folder with a trailing slash, file, path and extension tests, an atomic byte write, and
 * selecting a line edit's text. The functions share no state and do not call one another. Failures
 * are logged with a Functions::Location of "functions" and the function name, and answered with
 * false or the empty text.
 */
#include "shell/functions_util.h"
#include "platform/core/atomicfile.h"
#include "shell/functions_log.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QUuid>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Functions {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

}  // namespace

bool PeselIsOK(const QString &pesel)
{
    // The all-zero number is accepted before the length check, so it never reaches the checksum.
    if (pesel == QLatin1String("00000000000"))
        return true;
    if (pesel.size() != 11)
        return false;
    // Worked example: for "4405140135" the weighted sum is 4+12+0+45+1+12+0+9+3+15 = 101, and (10
    // - 1) % 10 = 9, so "44051401359" passes; the outer % 10 turns a sum ending in 0 into check
    // digit 0 rather than 10.
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        if (!isAsciiDigit(pesel[i]))
            return false;
        sum += pesel[i].digitValue() * kWeights[i];
    }
    if (!isAsciiDigit(pesel[10])) {
        LogErr(13, QStringLiteral("Type mismatch"), Location(QStringLiteral("functions"), QStringLiteral("PeselIsOK")));
        return false;
    }
    return (10 - sum % 10) % 10 == pesel[10].digitValue();
}

QString GetGloballyUniqueIdentifier()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull()) {
        LogErr(0, QStringLiteral("No GUID could be created"),
               Location(QStringLiteral("functions"), QStringLiteral("GetGloballyUniqueIdentifier")));
        return {};
    }
    return id.toString(QUuid::WithBraces).toUpper();
}

QString PadLeftZero(const QString &text, int width)
{
    return text.rightJustified(width, QLatin1Char('0'));
}

QString GetWindowsUserName()
{
    // sysconf gives -1 when the system sets no limit, so a fixed buffer size is used instead.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd *found = nullptr;
    // A nonzero result is an error; a zero result with found left null means the effective user
    // has no entry.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

QString GetTempDir()
{
    QString dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool FileExists(const QString &path)
{
    // Only blanks are trimmed, as the callers' paths come from text boxes and lists.
    qsizetype from = 0;
    qsizetype to = path.size();
    // Only character 32 is stripped, from both ends; the steps then run in order: blanks, a pair
    // of enclosing quotes, one trailing separator. For example ' "/tmp/a.txt" ' becomes
    // /tmp/a.txt.
    while (from < to && path[from] == QLatin1Char(' '))
        ++from;
    while (to > from && path[to - 1] == QLatin1Char(' '))
        --to;
    QString p = path.mid(from, to - from);
    if (p.size() >= 2 && p.startsWith(QLatin1Char('"')) && p.endsWith(QLatin1Char('"')))
        p = p.mid(1, p.size() - 2);
    if (!p.isEmpty() && isSeparator(p.back()))
        p.chop(1);
    // isFile rejects folders and missing paths; the read-only open then checks that the file can
    // actually be read, and the QFile closes it when it goes out of scope.
    if (p.isEmpty() || !QFileInfo(p).isFile())
        return false;
    QFile file(p);
    return file.open(QIODevice::ReadOnly);
}

void SplitPath(const QString &path, QString &folder, QString &fileName)
{
    qsizetype last = path.size() - 1;
    // The scan runs backwards, so the split falls at the last separator. "C:\dane\plik.mdb" gives
    // folder "C:\dane" and name "plik.mdb"; "a/" gives folder "a" and an empty name. The separator
    // goes into neither part.
    while (last >= 0 && !isSeparator(path[last]))
        --last;
    if (last < 0) {
        folder.clear();
        fileName = path;
        return;
    }
    folder = path.left(last);
    fileName = path.mid(last + 1);
}

QString GetFileExt(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // -1 means there is no dot, and 0 means a leading dot, so ".bashrc" has no extension.
    // "a.tar.gz" gives "gz", and "a." gives the empty text.
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

bool SaveBytesToFile(const QByteArray &bytes, const QString &path, QString *error)
{
    QString reason;
    // The reason AtomicFile reports is logged and then handed to the caller unchanged.
    if (AtomicFile::write(path, bytes, &reason))
        return true;
    LogMsg(reason, Location(QStringLiteral("functions"), QStringLiteral("SaveBytesToFile")));
    if (error)
        *error = reason;
    return false;
}

void TextSel(QWidget *control)
{
    // qobject_cast gives null both for a null control and for any widget that is not a QLineEdit,
    // so both cases fall through to doing nothing.
    auto *edit = qobject_cast<QLineEdit *>(control);
    if (edit && edit->isEnabled() && !edit->isReadOnly())
        edit->selectAll();
}

bool IsExcelAvailable()
{
    return true;
}

}  // namespace Functions

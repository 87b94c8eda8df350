/*
 * Turns system error numbers, Qt file errors and library failure kinds into short Polish reasons
 * for the user. ofSystem and ofFile both end in logAbout, which passes the reason together with
 * the library's own words to a log sink. caughtReason does the same for the exception in flight,
 * through caught. The sink is one process-wide function guarded by a mutex and installed with
 * setLogSink; while it is empty, nothing is logged.
 */
#include "platform/core/reasons.h"
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

namespace reasons {

namespace {

// Guards every read and replacement of the sink, so a setLogSink on one thread does not race a
// logging call on another.
std::mutex gSinkMutex;
std::function<void(const QString &)> &sinkRef()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// The table's reason for a number it knows, an empty text for any other.
QString knownSystem(int errnum)
{
    switch (errnum) {
    case ENOSPC: return QStringLiteral("brak miejsca na dysku");
    case EDQUOT: return QStringLiteral("przekroczony przydział miejsca na dysku");
    case EACCES:
    case EPERM: return QStringLiteral("brak uprawnień do pliku lub folderu");
    case EROFS: return QStringLiteral("dysk jest tylko do odczytu");
    case ENOENT: return QStringLiteral("plik lub folder nie istnieje");
    case EEXIST: return QStringLiteral("plik już istnieje");
    case EISDIR: return QStringLiteral("w tym miejscu jest folder, nie plik");
    case ENOTDIR: return QStringLiteral("część ścieżki nie jest folderem");
    case ENAMETOOLONG: return QStringLiteral("zbyt długa nazwa pliku");
    case EFBIG: return QStringLiteral("plik przekracza dopuszczalny rozmiar");
    case EMFILE:
    case ENFILE: return QStringLiteral("zbyt wiele otwartych plików");
    case ENOMEM: return QStringLiteral("brak pamięci");
    case EIO: return QStringLiteral("błąd odczytu lub zapisu na dysku");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("plik jest używany");
    case EXDEV: return QStringLiteral("plik leży na innym dysku");
    default: return {};
    }
}

QString generalFileError() { return QStringLiteral("błąd operacji na pliku"); }

}  // namespace

QString system(int errnum)
{
    const QString known = knownSystem(errnum);
    // For example, ENOSPC gives "brak miejsca na dysku", while a number the table lacks, such as
    // EINVAL, gives the general file error.
    return known.isEmpty() ? generalFileError() : known;
}

namespace {

// Hands the library's words to the error log after the name of the file they are about.
QString logAbout(const QString &file, const QString &reason, const QString &original)
{
    // A blank library text is not logged, since it would add nothing to the reason.
    const QString said = original.trimmed();
    if (!said.isEmpty()) {
        std::lock_guard<std::mutex> lock(gSinkMutex);
        // The sink runs with the mutex held, so it must not call setLogSink, logOriginal or
        // caughtReason itself.
        if (sinkRef())
            sinkRef()((file.isEmpty() ? QString() : QDir::toNativeSeparators(file) + QStringLiteral(": "))
                      + withOriginal(reason, said));
    }
    // The caller gets the plain reason whatever is logged; the library's words go only to the log.
    return reason;
}

}  // namespace

QString ofSystem(int errnum, const QString &file)
{
    return logAbout(file, system(errnum), QString::fromLocal8Bit(std::strerror(errnum)));
}

QString ofSystem(int errnum) { return ofSystem(errnum, QString()); }

QString ofFile(const QFileDevice &file, int savedErrno)
{
    // The saved errno decides first. Qt's error kind is consulted only when the table does not
    // know the number, for example when savedErrno is 0.
    QString reason = knownSystem(savedErrno);
    if (reason.isEmpty()) {
        if (file.error() == QFileDevice::PermissionsError)
            reason = system(EACCES);
        // Qt refuses a folder opened for reading as a file itself, with no number of the C library's.
        else if (!file.fileName().isEmpty() && QFileInfo(file.fileName()).isDir())
            reason = system(EISDIR);
        else
            reason = generalFileError();
    }
    // Qt's errorString goes to the log after the file's name.
    return logAbout(file.fileName(), reason, file.errorString());
}

// Other, and any value outside the enum, falls through to the library's general text; the same
// holds for archive, document and database.
QString encryption(Encryption kind)
{
    switch (kind) {
    case Encryption::BadCertificate: return QStringLiteral("certyfikat jest uszkodzony albo ma nieznaną postać");
    case Encryption::KeyUnsuitable: return QStringLiteral("kluczem tego certyfikatu nie można szyfrować");
    case Encryption::NoMemory: return QStringLiteral("brak pamięci");
    case Encryption::Other: break;
    }
    return QStringLiteral("błąd biblioteki szyfrującej");
}

QString archive(Archive kind)
{
    switch (kind) {
    case Archive::NotAnArchive: return QStringLiteral("plik nie jest archiwum ZIP");
    case Archive::Inconsistent: return QStringLiteral("spis zawartości archiwum ZIP nie zgadza się z jego plikami");
    case Archive::Damaged: return QStringLiteral("archiwum ZIP jest uszkodzone");
    case Archive::Unsupported: return QStringLiteral("archiwum ZIP używa metody, której program nie obsługuje");
    case Archive::Encrypted: return QStringLiteral("archiwum ZIP jest zaszyfrowane");
    case Archive::NoMemory: return QStringLiteral("brak pamięci");
    case Archive::Other: break;
    }
    return QStringLiteral("błąd archiwum ZIP");
}

QString document(Document kind)
{
    switch (kind) {
    case Document::NotUtf8:
        return QStringLiteral("plik zawiera znaki, które nie są zapisane w kodowaniu UTF-8, a nie deklaruje innego "
                              "kodowania");
    case Document::NotInItsEncoding:
        return QStringLiteral("plik zawiera znaki niezgodne z kodowaniem, które deklaruje");
    case Document::UnknownEncoding: return QStringLiteral("plik deklaruje kodowanie znaków, którego program nie zna");
    case Document::Empty: return QStringLiteral("dokument jest pusty albo nie zaczyna się od elementu");
    case Document::EndOfRoot: return QStringLiteral("dokument nie kończy się tam, gdzie jego element główny");
    case Document::TagMismatch: return QStringLiteral("znacznik zamykający nie pasuje do otwartego elementu");
    case Document::Unfinished: return QStringLiteral("dokument kończy się przed końcem elementu");
    case Document::RepeatedAttribute: return QStringLiteral("atrybut powtarza się w jednym elemencie");
    case Document::NoMemory: return QStringLiteral("brak pamięci");
    case Document::BadMarkup: break;
    }
    return QStringLiteral("dokument nie jest poprawnym XML");
}

QString database(Database kind)
{
    switch (kind) {
    case Database::Busy:
        return QStringLiteral("baza danych jest zajęta przez inny program; spróbuj ponownie za chwilę");
    case Database::Damaged: return QStringLiteral("plik bazy danych jest uszkodzony");
    case Database::NotADatabase: return QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony");
    case Database::Duplicate: return QStringLiteral("w bazie danych jest już zapis o tym samym kluczu");
    case Database::ReadOnly: return QStringLiteral("plik bazy danych jest tylko do odczytu");
    case Database::CannotOpen: return QStringLiteral("nie można otworzyć pliku bazy danych");
    case Database::Other: break;
    }
    return QStringLiteral("błąd bazy danych");
}

// The runtime_error's what() carries the library's words when there are any, else the reason, so a
// Failure caught as a plain exception still describes itself.
Failure::Failure(const QString &reason, const QString &original)
    : std::runtime_error((original.isEmpty() ? reason : original).toStdString()),
      m_reason(reason),
      m_original(original)
{
}

QString unexpected() { return QStringLiteral("nieoczekiwany błąd programu"); }

// Rethrows the exception in flight to sort it. A Failure keeps its reason, bad_alloc becomes lack
// of memory, and anything else becomes an unexpected error. logText adds the library's words in
// parentheses.
Told caught()
{
    const std::exception_ptr current = std::current_exception();
    // Called outside a catch block there is no exception, and both texts are the generic one.
    if (!current)
        return {unexpected(), unexpected()};
    try {
        std::rethrow_exception(current);
    } catch (const Failure &f) {
        return {f.reason(), withOriginal(f.reason(), f.original())};
    } catch (const std::bad_alloc &e) {
        return {system(ENOMEM), withOriginal(system(ENOMEM), QString::fromUtf8(e.what()))};
    } catch (const std::exception &e) {
        return {unexpected(), withOriginal(unexpected(), QString::fromUtf8(e.what()))};
    } catch (...) {
        return {unexpected(), unexpected()};
    }
}

QString caughtReason()
{
    const Told told = caught();
    // Equal texts mean nothing was added, so nothing is logged; a Failure with an empty original
    // gives equal texts.
    if (told.logText != told.reason) {
        std::lock_guard<std::mutex> lock(gSinkMutex);
        if (sinkRef())
            sinkRef()(told.logText);
    }
    return told.reason;
}

QString workbook() { return QStringLiteral("biblioteka arkuszy nie przyjęła danych skoroszytu"); }

QString logOriginal(const QString &reason, const QString &original) { return logAbout(QString(), reason, original); }

// Example: reason "brak pamięci" with original " std::bad_alloc " gives "brak pamięci
// (std::bad_alloc)". An original that is blank or equals the reason adds nothing.
QString withOriginal(const QString &reason, const QString &original)
{
    const QString said = original.trimmed();
    if (said.isEmpty() || said == reason)
        return reason;
    return reason + QStringLiteral(" (") + said + QLatin1Char(')');
}

void setLogSink(std::function<void(const QString &)> sink)
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    // An empty function turns logging off, because every caller checks the sink before calling it.
    sinkRef() = std::move(sink);
}

}  // namespace reasons

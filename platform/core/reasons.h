#pragma once
// Why an operation on a file, an archive, a document or a database failed, in Polish. The
// libraries the program uses (the C library, libzip, libxml2, libxlsxwriter, SQLCipher) give
// their reasons in English; the reason a user reads comes from this one table, and the library's own
// words go to the error log through logOriginal, so that nothing of them is lost.
//
//   errno = 0;
//   if (!file.open(QIODevice::WriteOnly))
//       return fail(QStringLiteral("Nie można zapisać pliku %1\n[%2]").arg(path, reasons::ofFile(file, errno)));
#include <QString>
#include <functional>
#include <stdexcept>

class QFileDevice;

namespace reasons {

// The C library's error number of a failed file operation: "brak miejsca na dysku", "brak
// uprawnień do pliku lub folderu", "w tym miejscu jest folder, nie plik", ...; a number the table
// lacks is a general file error.
QString system(int errnum);
// system(errnum), with the C library's own words for it (strerror) handed to the error log
// beside the file (or folder) the failed call was about; the file is left out only for work on
// no file of its own (a temporary folder the system names).
QString ofSystem(int errnum, const QString &file);
QString ofSystem(int errnum);
// A failed operation of a Qt file (QFile, QSaveFile). Qt keeps no errno, so the caller clears
// errno before the call and passes it as it stands right after: a number the table knows tells
// the reason, else Qt's kind of failure does (no permission, a folder at the file's path, or a
// general file error). Qt's own words (its errorString(), the C library's English for all Qt
// does not translate) go to the error log with the file's name.
QString ofFile(const QFileDevice &file, int savedErrno);

// What goes wrong with an archive beyond the system's own errors.
enum class Archive { NotAnArchive, Inconsistent, Damaged, Unsupported, Encrypted, NoMemory, Other };
QString archive(Archive kind);

// What goes wrong with an XML document.
enum class Document {
    NotUtf8,           // bytes that are no UTF-8 in a document that declares no other encoding
    NotInItsEncoding,  // bytes its declared encoding cannot decode
    UnknownEncoding,   // an encoding the program does not know
    Empty,             // nothing, or no element to begin with
    EndOfRoot,         // more after the root element's end, or (read as a stream) too little
    TagMismatch,       // an end tag that does not close the element open
    Unfinished,        // the document ends inside an element
    RepeatedAttribute,
    BadMarkup,  // any other fault of the markup
    NoMemory,
};
QString document(Document kind);

// What goes wrong with a database file beyond the system's own errors (a full disk, a
// failed read or write and a refused access are the system's: system() tells them).
enum class Database {
    Busy,          // another program holds the file for longer than the wait for it
    Damaged,       // the pages of the file do not fit together: cut short, overwritten
    NotADatabase,  // the file is no database of the program: empty, foreign, another password
    Duplicate,     // a row with the same key is there already
    ReadOnly,      // the file cannot be written
    CannotOpen,    // the file, or the journal beside it, cannot be opened
    Other,
};
QString database(Database kind);

// What goes wrong when a message is encrypted to a certificate, beyond the program's own checks.
enum class Encryption {
    BadCertificate,  // the certificate cannot be read: damaged, or in a form the library does not know
    KeyUnsuitable,   // the certificate's key cannot be used to encrypt to (a signing-only key)
    NoMemory,
    Other,
};
QString encryption(Encryption kind);

// A workbook the spreadsheet library refused to write for a reason of its own (a text
// too long for a cell, a sheet name it does not take ...).
QString workbook();

// A failure told to a user by its reason: the program's own words in Polish, or a
// library's failure told by its reason from this table with the library's own words kept
// for the error log. Every exception of the program that a user may hear of is one
// (db::Error, the file and document errors of the subsystems).
class Failure : public std::runtime_error {
public:
    // `reason` is what a user reads; `original` the library's own words, when it said any.
    explicit Failure(const QString &reason, const QString &original = QString());
    QString reason() const { return m_reason; }
    QString original() const { return m_original; }

private:
    QString m_reason;
    QString m_original;
};

// A failure nothing told more of: an exception that is no Failure.
QString unexpected();

// The one way an exception becomes words for a user. Called inside a catch block, it
// tells the exception being handled: a Failure by its reason, a lack of memory by
// system(ENOMEM), anything else by unexpected(); whatever the exception itself says
// (SQLite's, the C library's, the standard library's English) is in logText only.
struct Told {
    QString reason;   // what a user reads
    QString logText;  // what the error log keeps: the reason with the exception's own words
};
Told caught();
// caught().reason, with what the exception said handed to the error log on the way
// (logOriginal), for a caller that writes no log line of its own.
QString caughtReason();

// Hands `original` (the library's own text, when it says more than the reason) to the
// error log and gives back `reason`.
QString logOriginal(const QString &reason, const QString &original);
// The reason followed by the library's own words in parentheses, as the log keeps them;
// the reason alone when the original is empty or the reason itself. For a caller that
// writes its own log line.
QString withOriginal(const QString &reason, const QString &original);
// Where the originals go; wired at start-up to the error log. Empty (the default): nowhere.
void setLogSink(std::function<void(const QString &)> sink);

}  // namespace reasons

#pragma once
// The general helpers of the program: PESEL check, identifiers, the user's name and
// temporary folder, file and path helpers, writing bytes to a file, text selection.
#include <QByteArray>
#include <QString>

class QWidget;

namespace Functions {

// Eleven digits whose check digit fits the weights 1 3 7 9 1 3 7 9 1 3; "00000000000"
// (a patient without PESEL) is always accepted. Nothing is trimmed. A last character
// that is not a digit is logged.
bool PeselIsOK(const QString &pesel);

// A new GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case;
// the empty text on failure (logged).
QString GetGloballyUniqueIdentifier();

// "0" characters in front of the text up to the width; a longer text comes back as it is.
QString PadLeftZero(const QString &text, int width);

// The login name of the account the program runs under, from the system's user
// database (never from the environment); the empty text when it has none.
QString GetWindowsUserName();

// The temporary folder, ending with "/" so that a file name can be appended.
QString GetTempDir();

// True for an existing regular file that can be opened for reading. Blanks around the
// path, a pair of enclosing double quotes and one final separator are ignored.
bool FileExists(const QString &path);

// Splits at the last separator ("/" or "\\"): the folder before it and the file name
// after it; without a separator the folder is empty and the name is the whole path.
void SplitPath(const QString &path, QString &folder, QString &fileName);

// The text after the last "." (a dot in the first position does not count); letter
// case kept; the empty text when there is none.
QString GetFileExt(const QString &name);

// Writes the bytes to the path, replacing the file atomically: on failure the old file
// (if any) is untouched, the failure is logged, false comes back and `error` (when
// given) receives the reason.
bool SaveBytesToFile(const QByteArray &bytes, const QString &path, QString *error = nullptr);

// Selects the whole text of an enabled, editable line edit so that typing replaces it;
// any other widget is left alone.
void TextSel(QWidget *control);

// The Excel listings can always be written.
bool IsExcelAvailable();

}  // namespace Functions

#pragma once
// The one message box of the program and the file questions, behind interfaces so that
// every dialog flow also runs headless under a scripted fake in the tests.
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace ui {

// Message-box styles as the program passes them: the sum of a button set (0 OK,
// 3 Yes/No/Cancel, 4 Yes/No), an icon (16 critical, 32 question, 48 exclamation,
// 64 information) and a default button (0 first, 256 second, 512 third).
// Results: 1 OK, 2 Cancel, 6 Yes, 7 No; 0 when no box could be shown.
// The button sets 1 (OK/Cancel), 2 (Abort/Retry/Ignore) and 5 (Retry/Cancel) are mapped too,
// with the results 3 Abort, 4 Retry and 5 Ignore.
enum MsgResult { MsgNone = 0, MsgOk = 1, MsgCancel = 2, MsgAbort = 3, MsgRetry = 4, MsgIgnore = 5,
                 MsgYes = 6, MsgNo = 7 };

// The styles the program shows, by name; call sites pass these, never the sums above.
enum MsgStyle : int {
    MsgPlain = 0,                       // OK, no icon
    MsgCritical = 16,                   // OK, stop icon
    MsgWarning = 48,                    // OK, exclamation icon
    MsgInformation = 64,                // OK, information icon
    MsgQuestionYesNo = 36,              // Yes/No, Yes is the default
    MsgQuestionYesNoDefaultNo = 292,    // Yes/No, No is the default (deletions)
    MsgWarningYesNoDefaultNo = 308,     // Yes/No, exclamation icon, No is the default (a step to think over)
    MsgQuestionYesNoCancel = 35,        // Yes/No/Cancel, Yes is the default (save on close)
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int show(const QString &prompt, int style, const QString &title, QWidget *owner) = 0;
};

// What a file question asks and what it answered.
struct FileQuestion {
    bool save = false;       // save dialog (true) or open dialog (false)
    // Where the dialog starts. fileDialogs() fills it in by one rule for every question,
    // whatever the caller put there: the folder of a proposed name that is a full path (a
    // file the window already shows, such as a backup's path); else the folder the user
    // last chose in this run for the same kind of file (the same filter, or the same
    // extension of the proposed name when there is no filter); else the user's documents
    // folder, or the home folder when there is none. Never the program's own folder.
    QString initialDir;
    QString fileName;        // proposed name
    QString filter;          // "Desc|*.ext|Desc2|*.ext2"
    int filterIndex = 1;     // 1-based filter chosen when the dialog opens
};
struct FileAnswer {
    bool accepted = false;
    QString fileName;        // full path when accepted
    int filterIndex = 1;     // 1-based
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual FileAnswer ask(const FileQuestion &q, QWidget *owner) = 0;
    // Folder chooser (backups and restores pick a folder). Through fileDialogs() it starts
    // as a file question does, the kind of folder being its title.
    virtual QString askFolder(const QString &title, const QString &initialDir, QWidget *owner) = 0;
};

// The services in use: the Qt ones unless a test installed others. The file dialogs come
// with the start-folder rule of FileQuestion::initialDir applied before the service asks.
MessageService &messages();
FileDialogService &fileDialogs();
// Installs a service and returns the previous one (tests put it back afterwards).
// Installing nothing (nullptr) puts the Qt service back; the previous one returned may
// be nullptr when only the Qt service had been in use. Installing a file dialog service
// forgets the folders chosen so far, as a new run of the program would.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> s);
std::unique_ptr<FileDialogService> setFileDialogService(std::unique_ptr<FileDialogService> s);

// Qt's form of a "Desc|*.ext|Desc2|*.ext2" filter: one "Desc (*.ext)" entry per pair, in
// order (a description that already ends with its patterns in brackets is kept as it is;
// several patterns "*.a;*.b" become "*.a *.b"). A description without a pattern is dropped.
QStringList qtNameFilters(const QString &filter);

}  // namespace ui

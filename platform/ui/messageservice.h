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
enum MsgResult { MsgNone = 0, MsgOk = 1, MsgCancel = 2, MsgYes = 6, MsgNo = 7 };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int show(const QString &prompt, int style, const QString &title, QWidget *owner) = 0;
};

// What a file question asks and what it answered.
struct FileQuestion {
    bool save = false;       // save dialog (true) or open dialog (false)
    QString initialDir;
    QString fileName;        // proposed name
    QString filter;          // "Desc|*.ext|Desc2|*.ext2"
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
    // Folder chooser (backups and restores pick a folder).
    virtual QString askFolder(const QString &title, const QString &initialDir, QWidget *owner) = 0;
};

// The services in use: the Qt ones unless a test installed others.
MessageService &messages();
FileDialogService &fileDialogs();
// Installs a service and returns the previous one (tests put it back afterwards).
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> s);
std::unique_ptr<FileDialogService> setFileDialogService(std::unique_ptr<FileDialogService> s);

}  // namespace ui

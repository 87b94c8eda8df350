#pragma once
// The one message box of the program and the file questions, behind interfaces so that
// every dialog flow also runs headless under a scripted fake in the tests. The styles,
// answers and file questions they take are plain values of their own (platform/pytania/).
#include "platform/pytania/filequestion.h"
#include "platform/pytania/msgstyle.h"
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace ui {

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int show(const QString &prompt, int style, const QString &title, QWidget *owner) = 0;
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

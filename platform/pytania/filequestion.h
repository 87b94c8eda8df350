#pragma once
// What a file question asks and what it answered, as plain values (the dialogs that ask
// them are the windows' part: ui::fileDialogs(), platform/ui/messageservice.h).
#include <QString>

namespace ui {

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

}  // namespace ui

// The main program: Polish texts, the start-up, the event loop while the main window is
// open, and a clean end whichever way the run ends.
#include "app/forms.h"
#include "platform/core/language.h"
#include "platform/core/clock.h"
#include "platform/core/heap.h"
#include "shell/ui/startup.h"
#include "platform/core/ownerfiles.h"
#include "platform/core/atomicfile.h"
#include "platform/core/datafolder.h"
#include "platform/ui/framestyle.h"
#include <QApplication>

int main(int argc, char **argv)
{
    // Before anything is created: every file and folder of the run is the user's only.
    OwnerFiles::restrictProcess();
    dzclock::keepLocalZone();
    heap::keepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duzedaviva"));
    Language::installPolish();
    ui::installStyle();
    // What a killed run was still writing in the data folder goes before anything reads it.
    AtomicFile::removeLeftovers(DataFolder::path());

    installServices();
    installForms();
    int code = 0;
    switch (Global::Main()) {
    case Global::StartResult::Started:
        code = QApplication::exec();
        break;
    case Global::StartResult::AlreadyRunning:
        code = 0;
        break;
    case Global::StartResult::Ended:
        code = 1;
        break;
    }
    Global::Shutdown();
    return code;
}

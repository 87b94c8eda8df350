// Entry of "bazoczyst", the tool that removes a branch database and its list entry.
#include "platform/core/language.h"
#include "platform/core/ownerfiles.h"
#include "platform/ui/framestyle.h"
#include "remover/dbremover.h"
#include "remover/ui/bazoczystmain.h"
#include <QApplication>

int main(int argc, char **argv)
{
    // Before anything is created: every file and folder of the run is the user's only.
    OwnerFiles::restrictProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bazoczyst"));
    Language::installPolish();
    ui::installStyle();
    DbRemover::LogLibraryWords();
    BazoczystMain window;
    window.show();
    return app.exec();
}

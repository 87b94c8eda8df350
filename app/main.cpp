// The main program: the Polish locale, the start-up, the event loop while the main
// window is open, and a clean end whichever way the run ends.
#include "app/forms.h"
#include "platform/core/clock.h"
#include "shell/ui/startup.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    dzclock::keepLocalZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duzedaviva"));
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale::setDefault(polish);
    // Qt's own texts (standard buttons, file dialogs) in Polish where Qt ships them.
    QTranslator qtTexts;
    if (qtTexts.load(polish, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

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

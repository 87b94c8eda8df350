// Entry of "bazoczyst", the tool that removes a branch database and its list entry.
#include "platform/core/language.h"
#include "remover/bazoczystmain.h"
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bazoczyst"));
    Language::installPolish();
    BazoczystMain window;
    window.show();
    return app.exec();
}

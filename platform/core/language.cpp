/*
 * Makes Polish the default locale, then loads Qt's Polish qtbase catalogue from Qt's translation
 * folder and installs it on the application.
 */
#include "platform/core/language.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace Language {

bool installPolish()
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // Set before the checks, so number and date texts are Polish even when installing the
    // translation fails.
    QLocale::setDefault(polish);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    auto qtTexts = std::make_unique<QTranslator>();
    if (!qtTexts->load(polish, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    qtTexts->setParent(app);  // lives as long as the application
    return QCoreApplication::installTranslator(qtTexts.release());
}

}  // namespace Language

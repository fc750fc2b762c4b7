/*
 * Loads Qt's Russian texts and installs them; the application object must already exist.
 */
#include "app/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace parivox {

std::unique_ptr<QTranslator> InstallQtTranslations()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // The application keeps a bare pointer, so ownership goes to the caller.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace parivox

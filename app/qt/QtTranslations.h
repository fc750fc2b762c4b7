#pragma once
// Qt's own texts (the file dialogs, the edit menus of text fields, the buttons of message
// boxes) in Russian, like every text of the window, whatever the user's locale.

#include <memory>

class QTranslator;

namespace parivox {

// Loads and installs Qt's Russian translations (qtbase_ru.qm from Qt's translations folder,
// Debian's qt6-translations-l10n); they stay installed while the result lives. Without
// them, Qt's texts stay English and nothing is reported.
std::unique_ptr<QTranslator> InstallQtTranslations();

} // namespace parivox

#pragma once
// The application's default error box: every event handler of the window runs guarded
// (TFormLogic), so a failure ends the handler, its message is shown modally and the window
// stays usable. Nothing is thrown through Qt's event loop.

#include <QString>

#include <functional>

class QWidget;

namespace parivox {

// Shows a failure's message. The window holds one of these so tests can replace the modal box.
using TErrorBox = std::function<void(const QString& message)>;

// A modal critical message box with an OK button; its title is the program's name. Ctrl+C
// in the box copies the message.
void ShowErrorBox(QWidget* parent, const QString& message);

} // namespace parivox

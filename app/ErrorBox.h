#pragma once
// The application's default error box: every event handler of the window runs through
// RunGuarded, so a failure ends the handler, its message is shown modally and the window
// stays usable. Nothing is thrown through Qt's event loop.

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace parivox {

// Shows a failure's message. The window holds one of these so tests can replace the modal box.
using TErrorBox = std::function<void(const QString& message)>;

// A modal critical message box with an OK button; its title is the program's name. Ctrl+C
// in the box copies the message.
void ShowErrorBox(QWidget* parent, const QString& message);

// The message of a caught exception in Unicode: the program's own exceptions carry ANSI
// bytes, anything else from the standard library or Qt is taken as UTF-8.
QString ExceptionMessage(const std::exception& e);

// Runs `body`; a failure it raises goes to `errorBox` and is not propagated.
void RunGuarded(const TErrorBox& errorBox, const std::function<void()>& body) noexcept;

} // namespace parivox

#include "app/ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace parivox {

void ShowErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QCoreApplication::applicationName(), message);
}

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return QString::fromStdString(AnsiToUtf8(own->Message()));
    return QString::fromUtf8(e.what());
}

void RunGuarded(const TErrorBox& errorBox, const std::function<void()>& body) noexcept
{
    QString message;
    try {
        body();
        return;
    } catch (const std::exception& e) {
        message = ExceptionMessage(e);
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // The box itself must not throw back into the event loop either.
    try {
        if (errorBox)
            errorBox(message);
    } catch (...) {
    }
}

} // namespace parivox

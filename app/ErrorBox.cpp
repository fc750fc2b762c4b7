#include "app/ErrorBox.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace parivox {

namespace {

// Ctrl+C copies the message, as the error boxes of the desktop the program comes from do;
// users paste it into their support mails.
class TErrorMessageBox : public QMessageBox {
public:
    TErrorMessageBox(QWidget* parent, const QString& message)
        : QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                      QMessageBox::Ok, parent)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(text());
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

} // namespace

void ShowErrorBox(QWidget* parent, const QString& message)
{
    TErrorMessageBox box(parent, message);
    box.exec();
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

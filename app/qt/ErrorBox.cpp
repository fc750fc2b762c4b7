#include "app/qt/ErrorBox.h"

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

} // namespace parivox

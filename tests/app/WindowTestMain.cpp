// Test main for the window tests: GoogleTest inside a QApplication. Without a display the
// offscreen platform is used, so the tests need no X server; under Xvfb they use it, once it
// answers: Qt's platform plugin tries the display once and aborts.
// The window keeps the last folder in QSettings: the tests' settings live in a folder of
// their own, under a name of their own, never in the user's.

#include "tests/support/XDisplay.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string_view>

int main(int argc, char** argv)
{
    const char* name = std::getenv("DISPLAY");
    if ((name == nullptr || *name == '\0') && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::optional<parivox::test::TDisplayWait> display;
    if (platform == nullptr || std::string_view(platform).starts_with("xcb"))
        if (!display.emplace().Ok())
            return 1;
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 2;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("parivox-window-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("parivox"));
    return RUN_ALL_TESTS();
}

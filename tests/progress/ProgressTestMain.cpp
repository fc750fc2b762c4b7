// Test main for the progress viewer: GoogleTest inside a QGuiApplication, whose font database
// the viewer's drawing needs. Qt itself draws offscreen; the viewer's window is plain X11.
// Built with PARIVOX_PROGRESS_WINDOWLESS the display is forgotten before anything starts, so
// every viewer of the binary runs without a window.

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
#ifdef PARIVOX_PROGRESS_WINDOWLESS
    unsetenv("DISPLAY");
#endif
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

// Without an initialised drawing system (no QGuiApplication) the progress window class cannot
// be used: construction fails and leaves nothing behind.

#include "platform/CodePage.h"
#include "progress/ProgressViewer.h"

#include <gtest/gtest.h>

namespace parivox {
namespace {

TEST(ProgressNoApp, ConstructionFailsWhileTheWindowClassIsUnavailable)
{
    try {
        TProgressViewer viewer("Caption", true, true);
        ADD_FAILURE() << "constructed";
    } catch (const EProgressException& e) {
        EXPECT_EQ(
            e.Message(),
            Utf8ToAnsi("Класс окна визуализации \"ProgressViewerFormClass\" не зарегистрирован!"));
    }
}

} // namespace
} // namespace parivox

// Saving to a device: "-o NUL" discards the report, "-o CON" shows it, as Windows's own tools
// do. The names are devices by what opening them yields.

#include "platform/FileWrite.h"
#include "platform/Utf8Path.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <windows.h>

namespace parivox {
namespace {

// No temporary file is left in the working folder, where one beside "NUL" would go.
bool WorkingFolderHasNoTemporaryFile()
{
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().starts_with(".parivox-"))
            return false;
    return true;
}

TEST(DeviceWrite, DevicesAreWrittenAsTheyAre)
{
    // A console of this process's own for "CON", whatever its standard streams are.
    ::FreeConsole();
    const bool console = ::AllocConsole() != 0;
    for (const char* device : {"NUL", "nul", "\\\\.\\NUL", "CON", "con"}) {
        SCOPED_TRACE(device);
        if (!console && std::string_view(device).starts_with("c"))
            continue;
        EXPECT_NO_THROW(CheckTargetFolder(device));
        EXPECT_NO_THROW({
            TFileReplacement file(device);
            EXPECT_TRUE(file.Direct());
            file.Write("report\r\n");
            file.Commit();
        });
        EXPECT_NO_THROW(WriteWholeFile(device, "report\r\n"));
        EXPECT_TRUE(WorkingFolderHasNoTemporaryFile());
    }
    EXPECT_TRUE(console) << "no console to write CON to";
}

TEST(DeviceWrite, CompareSavesToTheNullDevice)
{
    const std::string exe = Utf8PathText(test::ExePath());
    const std::string samples = Utf8PathText(test::SourceDir() / "samples");
    for (const char* device : {"NUL", "\\\\.\\NUL"}) {
        SCOPED_TRACE(device);
        const test::TProgramRun run
            = test::RunProgram(exe, {"compare", "--quiet", "-o", device, samples});
        EXPECT_EQ(1, run.Status);
        EXPECT_EQ("", run.Err);
        EXPECT_EQ("", run.Out);
    }
}

} // namespace
} // namespace parivox

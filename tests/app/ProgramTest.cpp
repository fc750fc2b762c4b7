// The program as a process and what its main chooses before any command: the commands that
// leave the window, the display check, help, version and usage errors, the window's hand-over,
// a full disk, an interruption and a reader that quits.

#include "app/cli/CommandLine.h"
#include "app/cli/WindowDisplay.h"
#include "app/cli/WindowLaunch.h"
#include "platform/CodePage.h"
#include "platform/DescriptorOutput.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/SignalCounter.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace parivox {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(CommandLineCommands, OnlyCommandsLeaveTheWindow)
{
    EXPECT_TRUE(IsCommandLineCommand("list"));
    EXPECT_TRUE(IsCommandLineCommand("compare"));
    EXPECT_TRUE(IsCommandLineCommand("info"));
    EXPECT_TRUE(IsCommandLineCommand("--help"));
    EXPECT_TRUE(IsCommandLineCommand("help"));
    EXPECT_TRUE(IsCommandLineCommand("--version"));
    EXPECT_TRUE(IsCommandLineCommand("--verbose"));
    EXPECT_FALSE(IsCommandLineCommand("--")); // what follows is the window's folder
    EXPECT_FALSE(IsCommandLineCommand("-"));
    EXPECT_FALSE(IsCommandLineCommand("/home/user/exports"));
    EXPECT_FALSE(IsCommandLineCommand(""));
}

TEST(WindowDisplay, TheWindowStartsOnlyWhereQtFindsADisplay)
{
    struct Case {
        const char* Display;
        const char* Wayland;
        const char* Platform;
        bool Starts;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "offscreen", true},
        {nullptr, nullptr, "vnc:size=800x600", true},
        {nullptr, nullptr, "xcb", false},
        {":0", nullptr, "xcb", true},
        {":0", nullptr, "wayland", false},
        {nullptr, "wayland-0", "wayland-egl", true},
        {nullptr, nullptr, "wayland;xcb", false},
        {":0", nullptr, "wayland;xcb", true},
        {nullptr, nullptr, "xcb;offscreen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Display ? c.Display : "-") + " " + (c.Wayland ? c.Wayland : "-")
                     + " " + (c.Platform ? c.Platform : "-"));
        EXPECT_EQ(c.Starts, WindowHasDisplay({c.Display, c.Wayland, c.Platform}));
    }

    // Qt's -platform argument wins over the environment.
    char program[] = "parivox", folder[] = "/f", option[] = "-platform", name[] = "offscreen";
    char* argv[] = {program, folder, option, name, nullptr};
    EXPECT_STREQ("offscreen", CurrentDisplayEnvironment(4, argv).Platform);
}

// The executable itself: what main chooses and what reaches the streams and the exit status.
using test::TProgramRun;
using test::TRunEnd;
using test::TRunOutput;

// Runs the program with `args`; `unset` names variables taken out of its environment.
// `stdoutPath` replaces the file standard output is read back from.
TProgramRun RunProgram(const std::vector<std::string>& args,
                       const std::vector<std::string>& unset = {},
                       const std::string& stdoutPath = {}, TRunEnd end = TRunEnd::Wait,
                       TRunOutput output = TRunOutput::File)
{
    return test::RunProgram(test::ExePath().string(), args, unset, stdoutPath, end, output);
}

TEST(Program, HelpVersionAndUsageErrorsFollowUnixConventions)
{
    TProgramRun run = RunProgram({"--help"});
    EXPECT_EQ(0, run.Status);
    EXPECT_THAT(run.Out, StartsWith("Usage:\n"));
    EXPECT_THAT(run.Err, IsEmpty());

    run = RunProgram({"--version"});
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ(std::string("parivox ") + ProgramVersion + "\n", run.Out);

    // Not taken for the window's folder, so no display is needed to refuse it.
    run = RunProgram({"--verbose"}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("parivox: unknown option '--verbose'\n" + std::string(UsageHint), run.Err);
    EXPECT_THAT(run.Out, IsEmpty());

    run = RunProgram({"compare", "/nonexistent"});
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("parivox: Folder \"/nonexistent\" not found\n", run.Err);
    EXPECT_THAT(run.Out, IsEmpty());
}

TEST(Program, TheWindowWithoutADisplaySaysSoInOneLine)
{
#ifndef PARIVOX_EXE_HAS_WINDOW
    GTEST_SKIP() << "built without the window";
#endif
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"/some/folder"},
          std::vector<std::string>{"--", "-folder"}}) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.back());
        const TProgramRun run = RunProgram(args, noDisplay);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ(std::string(NoDisplayMessage) + "\n", run.Err);
        EXPECT_THAT(run.Out, IsEmpty());
    }
}

// The window is a program of its own beside parivox; without it the window cannot start,
// and parivox names each place it looked, with that place's own reason.
TEST(Program, WithoutTheWindowsProgramTheWindowSaysWhatIsMissing)
{
#ifndef PARIVOX_EXE_HAS_WINDOW
    GTEST_SKIP() << "built without the window";
#else
    struct Case {
        std::string Folder;       // where parivox lies
        std::string Shown;        // that folder as the message shows it
        bool UnrunnableBeside;    // a window program beside it that cannot be run
        std::string ReasonBeside; // the first place's reason
    };
    const Case cases[] = {
        {"plain", "plain", false, "No such file or directory"},
        {"car\rriage", "car\\rriage", true, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        test::TTempDir dir;
        const std::string folder = dir.File(c.Folder);
        std::filesystem::create_directory(folder);
        const std::string alone = folder + "/parivox";
        std::filesystem::copy_file(test::ExePath(), alone);
        std::filesystem::permissions(alone, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        if (c.UnrunnableBeside)
            std::ofstream(folder + "/parivox-window") << "no program";
        // The offscreen platform needs no display: parivox goes on to start the window.
        const TProgramRun run = test::RunProgram(alone, {"/some/folder", "-platform", "offscreen"});
        const std::string shown = dir.Path() + "/" + c.Shown;
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: cannot start the window " + shown + "/parivox-window: " + c.ReasonBeside
                      + "\n" + "parivox: cannot start the window " + shown
                      + "/../libexec/parivox/parivox-window: No such file or directory\n",
                  run.Err);
        EXPECT_THAT(run.Out, IsEmpty());
    }
#endif
}

// The window takes one folder: a second operand makes the first a mistyped command, refused
// before any display is looked for. Qt's options after the folder still go to the window.
TEST(Program, ASecondOperandWhereTheWindowTakesAFolderIsAnUnknownCommand)
{
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    struct Case {
        std::vector<std::string> Args;
        std::string Command;
    };
    const Case cases[] = {
        {{"comapre", "samples"}, "comapre"},
        {{"comapre", "samples", "shop1.dbf"}, "comapre"},
        {{"--", "-folder", "other"}, "-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        const TProgramRun run = RunProgram(c.Args, noDisplay);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: unknown command '" + c.Command + "'\n" + UsageHint, run.Err);
        EXPECT_THAT(run.Out, IsEmpty());
    }
#ifdef PARIVOX_EXE_HAS_WINDOW
    const TProgramRun run = RunProgram({"/some/folder", "-style", "fusion"}, noDisplay);
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ(std::string(NoDisplayMessage) + "\n", run.Err);
#endif
}

TEST(Program, AFullDiskOrAnInterruptionIsWhatTheProgramEndsWith)
{
    test::TTempDir dir;
    test::WriteExport(dir.File("a.dbf"), {{"7", "Молоко"}});
    test::WriteExport(dir.File("b.dbf"), {{"7", "Кефир"}});
    for (const std::vector<std::string>& args : {std::vector<std::string>{"compare", dir.Path()},
                                                 std::vector<std::string>{"list", dir.Path()}}) {
        SCOPED_TRACE(args[0]);
        const TProgramRun run = RunProgram(args, {}, "/dev/full");
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: cannot write the report: No space left on device\n", run.Err);
    }

    // Writing to a pipe nobody reads waits; SIGINT then ends the run with its status and
    // leaves the pipe and the folder as they were.
    const std::string fifo = dir.File("out.fifo");
    ASSERT_TRUE(test::MakeFifo(fifo));
    const TProgramRun run
        = RunProgram({"compare", "-o", fifo, dir.Path()}, {}, {}, TRunEnd::InterruptAgain);
    EXPECT_EQ(130, run.Status);
    EXPECT_THAT(run.Err, IsEmpty());
    EXPECT_TRUE(test::IsFifo(fifo));
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(Utf8Path(dir.Path())))
        ++files;
    EXPECT_EQ(3, files);
}

// A reader that quits (`| head -c 10`, a named pipe's reader gone) is a failure to write,
// said in one line with status 2, not an end by SIGPIPE.
TEST(Program, AReaderThatQuitsIsAFailureToWrite)
{
    test::TTempDir dir;
    // A report larger than a pipe holds, so the writer still writes when the reader quits.
    std::vector<test::TExportRow> first, second;
    for (int i = 0; i < 4000; ++i) {
        first.push_back(
            {std::to_string(1000000 + i), "Молоко пастеризованное " + std::to_string(i)});
        second.push_back({std::to_string(1000000 + i), "Кефир обезжиренный " + std::to_string(i)});
    }
    test::WriteExport(dir.File("a.dbf"), first);
    test::WriteExport(dir.File("b.dbf"), second);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"compare", dir.Path()},
          std::vector<std::string>{"list", dir.Path()}, std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(args[0]);
        const TProgramRun run = RunProgram(args, {}, {}, TRunEnd::Wait, TRunOutput::ClosedPipe);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: cannot write the report: Broken pipe\n", run.Err);
    }

#ifndef _WIN32 // no named pipes there
    const std::string fifo = dir.File("out.fifo");
    ASSERT_TRUE(test::MakeFifo(fifo));
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        char byte = 0;
        in.get(byte);
    });
    const TProgramRun run = RunProgram({"compare", "-o", fifo, dir.Path()});
    reader.join();
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("parivox: Cannot write file \"" + fifo + "\". Broken pipe\n", run.Err);
    EXPECT_TRUE(test::IsFifo(fifo));
#endif
}

} // namespace
} // namespace parivox

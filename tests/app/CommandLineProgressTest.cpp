// The command line's progress line: only on a terminal and not when quiet, fitted to the
// terminal's width, redrawn without escapes where the terminal would print them, and its
// figure moving with the files.

#include "app/cli/CommandLine.h"
#include "app/cli/WindowDisplay.h"
#include "app/cli/WindowLaunch.h"
#include "platform/CodePage.h"
#include "platform/DescriptorOutput.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/app/CommandLineFixture.h"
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

namespace parivox::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST_F(CommandLineTest, ProgressLineOnlyOnATerminalAndNotWhenQuiet)
{
    struct Case {
        bool Terminal;
        bool Quiet;
        bool Shown;
    };
    for (const Case c :
         {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(c.Terminal * 10 + c.Quiet);
        std::ostringstream out, err;
        TCommandLineIO io{out, err, c.Terminal, [] { return test::At(10, 0, 0); }};
        std::vector<std::string> args{"compare", Dir.Path(), "clean.dbf"};
        if (c.Quiet)
            args.push_back("--quiet");
        EXPECT_EQ(0, RunCommandLine(args, io));
        if (c.Shown) {
            EXPECT_THAT(err.str(), HasSubstr("Построение списка штрих-кодов для файла: clean.dbf"));
            EXPECT_THAT(err.str(), ::testing::EndsWith("\r\x1b[K")); // cleared at the end
        } else {
            EXPECT_THAT(err.str(), IsEmpty());
        }
        EXPECT_THAT(out.str(), StartsWith("03.02.2010 10:00:00 - начало обработки\n"));
    }
}

// A line longer than the terminal would wrap, and the next redraw would leave its first part
// behind: every frame fits the width, the step cut where it must be.
TEST_F(CommandLineTest, ProgressLineFitsTheTerminalAndTellsWhichFileOfHowMany)
{
    const std::string name = "a-file-name-far-too-long-for-a-narrow-terminal.dbf";
    test::WriteExport(Dir.File(name), {{"2001234567893", "Хлеб"}});
    for (const int columns : {40, 80, 0}) {
        SCOPED_TRACE(columns);
        std::ostringstream out, err;
        TCommandLineIO io{out, err, true, [] { return test::At(10, 0, 0); }, false, columns};
        EXPECT_EQ(0, RunCommandLine({"compare", Dir.Path(), name}, io));
        std::vector<std::string> frames;
        std::string text = err.str();
        for (std::size_t at; (at = text.find("\r\x1b[K")) != std::string::npos;) {
            if (at > 0)
                frames.push_back(text.substr(0, at));
            text.erase(0, at + 4);
        }
        ASSERT_FALSE(frames.empty());
        EXPECT_THAT(frames.front(), HasSubstr("файл 1 из 1")); // in the step's language
        for (const std::string& frame : frames) {
            EXPECT_LT(Utf8Length(frame), static_cast<std::size_t>(columns > 0 ? columns : 80))
                << frame;
        }
        if (columns == 40) {
            EXPECT_THAT(frames.front(), HasSubstr("…  файл 1 из 1"));
        }
    }
}

// A console that refuses escape sequences would print them ("←[K" on every redraw): there the
// line is redrawn with carriage returns, each frame blanking what the longer one before it
// left, and the last frame blanked away.
TEST_F(CommandLineTest, ProgressLineWithoutEscapesWhereTheTerminalWouldPrintThem)
{
    test::WriteExport(Dir.File("a-much-longer-name-than-the-others.dbf"),
                      {{"2001234567893", "Хлеб"}});
    std::ostringstream out, err;
    TCommandLineIO io{out, err, true, [] { return test::At(10, 0, 0); }, false, 100, false};
    EXPECT_EQ(1, RunCommandLine({"compare", Dir.Path()}, io));
    const std::string text = err.str();
    EXPECT_EQ(std::string::npos, text.find('\x1b'));
    std::vector<std::string> frames;
    for (std::size_t from = 0, at; (at = text.find('\r', from)) != std::string::npos; from = at + 1)
        frames.push_back(text.substr(from, at - from));
    frames.push_back(text.substr(text.rfind('\r') + 1));
    ASSERT_GE(frames.size(), 4u);
    EXPECT_TRUE(frames.front().empty());
    EXPECT_TRUE(frames.back().empty()); // ends at the line's start
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        SCOPED_TRACE(frames[i]);
        EXPECT_LT(Utf8Length(frames[i]), 100u);
        // Each frame reaches as far as the frame before it went.
        EXPECT_GE(Utf8Length(frames[i]), Utf8Length(frames[i - 1]));
        widest = std::max(widest, Utf8Length(frames[i]));
    }
    const std::string& blanked = frames[frames.size() - 2];
    EXPECT_EQ(std::string(Utf8Length(blanked), ' '), blanked);
    EXPECT_GT(widest, 0u);
}

// While the files are read the figure is the run's: it moves on with every file rather than
// starting again at 0 with each, so 200 small files do not show 0 % throughout.
TEST(CommandLineProgress, TheFigureMovesWithTheFiles)
{
    struct Case {
        std::size_t Number, Count;
        double FilePercent, RunPercent;
    };
    const Case cases[] = {
        {1, 1, 0, 0},     {1, 1, 50, 50},   {1, 4, 100, 25},  {2, 4, 0, 25},
        {3, 4, 50, 62.5}, {4, 4, 100, 100}, {49, 200, 0, 24}, {200, 200, 99, 99.995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Number) + " of " + std::to_string(c.Count));
        EXPECT_DOUBLE_EQ(c.RunPercent, RunPercent(c.Number, c.Count, c.FilePercent));
    }
}

} // namespace
} // namespace parivox::test

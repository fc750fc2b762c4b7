#pragma once
// The command line's tests' fixture: a folder of exports (two that differ, one clean, one that
// is no table), the command line run in process on string streams at a fixed time, and the
// report those exports give.

#include "app/cli/CommandLine.h"
#include "platform/Utf8Path.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace parivox::test {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteExport(Dir.File("a.dbf"), {{"7", "Молоко"}, {"2001234567893", "Хлеб"}});
        test::WriteExport(Dir.File("b.dbf"), {{"7", "Кефир"}});
        test::WriteExport(Dir.File("clean.dbf"), {{"2001234567893", "Хлеб"}});
        std::ofstream(Utf8Path(Dir.File("broken.dbf"))) << "no table";
    }

    int Run(std::vector<std::string> args)
    {
        Out.str("");
        Err.str("");
        TCommandLineIO io{Out, Err, false, [] { return test::At(10, 0, 0); }};
        return RunCommandLine(args, io);
    }

    test::TTempDir Dir;
    std::ostringstream Out;
    std::ostringstream Err;
};

inline const char* const ReportUtf8
    = "03.02.2010 10:00:00 - начало обработки\n"
      "\n"
      "[7] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:\n"
      "    \"Молоко\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category\n"
      "    \"Кефир\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category\n"
      "Штрих-код не является кодом EAN!\n"
      "\n"
      "03.02.2010 10:00:00 - обработка завершена. Всего замечаний: 1\n";

// The same lines as the window's bytes end: CR LF.
inline std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace parivox::test

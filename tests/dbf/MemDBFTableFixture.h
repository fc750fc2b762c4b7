/*
 * Writes a small DBF file, opens it in a TMemDBFTable and walks the visible rows. Open goes
 * through Write and always uses the default name, so a second call in one test replaces the first
 * file. Walk leaves the table past its last row.
 */
#pragma once
// The DBF table tests' fixture: a table written by TDbfWriter into a folder of its own, opened
// through the framework, with the regional settings restored after each test.

#include "dbf/MemDBFTable.h"
#include "platform/Regional.h"
#include "platform/Utf8Path.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/SettingsGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace parivox::test {

class MemDBFTableTest : public ::testing::Test {
protected:
    std::string Write(const TDbfWriter& writer, const std::string& name = "table.dbf")
    {
        const std::string path = Dir.File(name);
        writer.WriteFile(path);
        return path;
    }

    std::unique_ptr<TMemDBFTable> Open(const TDbfWriter& writer, bool showDeleted = false)
    {
        auto table = std::make_unique<TMemDBFTable>();
        table->SetFileName(Write(writer));
        table->SetShowDeleted(showDeleted);
        table->OpenDataset();
        return table;
    }

    // Makes a file of zero bytes, enough where only its presence and length count, such as a memo
    // file of 512 bytes.
    static void WriteBytes(const std::string& path, std::size_t size)
    {
        std::ofstream out(Utf8Path(path), std::ios::binary);
        out << std::string(size, '\0');
    }

    static std::vector<int> Walk(TMemDBFTable& table)
    {
        std::vector<int> seen;
        // Starts from the first visible row wherever the view stood; hidden rows leave gaps, as in
        // 1, 3.
        for (table.MoveFirst(); !table.AtEnd(); table.MoveNext())
            seen.push_back(table.RecordNumber());
        return seen;
    }

    TTempDir Dir;
    TSettingsGuard<TFormatSettings> Guard{FormatSettings()};
};

inline TDbfWriter ThreeRows(bool secondDeleted)
{
    return TDbfWriter()
        .Field("KOD", 'C', 13)
        .Field("N", 'N', 3)
        .Record({"111", "1"})
        .Record({"222", "2"}, secondDeleted)
        .Record({"333", "3"});
}

} // namespace parivox::test

// A table opened from bytes in memory serves what the same bytes opened as a file serve:
// rows, values, structure, memo header and refusals alike.

#include "dbf/MemDBFTable.h"
#include "platform/Regional.h"
#include "platform/Utf8Path.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/SettingsGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace parivox::test {
namespace {

// Copies the text into a block that TFileBytes then owns, so the caller's string stays usable and
// the same bytes can be handed over again. Empty text gives a block of length 0.
TFileBytes BytesOf(const std::string& text)
{
    std::unique_ptr<char[]> data(new char[text.size()]);
    std::memcpy(data.get(), text.data(), text.size());
    return TFileBytes(std::move(data), text.size());
}

// What an opening shows: the refusal, or the structure and every row's field texts.
std::string Describe(TMemDBFTable& table, const std::function<void()>& open)
{
    // The opening runs first, and a refusal ends the description here, so the table is not read
    // after a failed open.
    const std::string error = ErrorOf(open);
    if (!error.empty())
        return "refused: " + error;
    std::string out = table.VersionName() + " " + table.LastUpdate() + " deleted "
                      + std::to_string(table.Structure().DeletedCount) + " memo "
                      + std::string(table.MemoHeader().data(), table.MemoHeader().size()) + "\n";
    // Deleted rows have to be shown, or the walk could pass over them and a difference in their
    // values would go unnoticed. The record number is part of each line, so the numbering is
    // compared along with the texts.
    table.SetShowDeleted(true);
    for (table.MoveFirst(); !table.AtEnd(); table.MoveNext()) {
        out += std::to_string(table.RecordNumber());
        for (int i = 0; i < table.FieldCount(); ++i)
            out += "|" + table.Fields(i).FieldName() + "=" + table.Fields(i).ValueText();
        out += "\n";
    }
    return out;
}

TEST(MemDBFTableBytes, OpensAsTheSameBytesInAFile)
{
    const TSettingsGuard<TFormatSettings> guard{FormatSettings()};
    // The second row is deleted and holds values that do not fit their fields: a price with two
    // points, an empty date and an unknown logical. Both ways of opening must present them alike.
    const TDbfWriter goods = TDbfWriter()
                                 .Field("KOD", 'C', 13)
                                 .Field("PRICE", 'N', 8, 2)
                                 .Field("DAY", 'D', 8)
                                 .Field("ISDEL", 'L', 1)
                                 .Record({"4601234567890", "12.50", "20091231", "T"})
                                 .Record({"\x8c\xae\xab\xae\xaa\xae", "1.2.3", "", "?"}, true);
    const TDbfWriter withMemo = TDbfWriter(goods).Version(0x83).Field("NOTE", 'M', 10);
    struct Case {
        const char* Name;
        TDbfWriter Writer;
        std::optional<std::string> Memo; // the .dbt file, when there is one
    };
    // The first memo is 511 + 1 = 512 bytes and ends in a different letter, so losing its last
    // byte would change the description.
    const Case cases[] = {
        {"goods", goods, std::nullopt},
        {"dBase IV form", TDbfWriter(goods).Version(0x30), std::nullopt},
        {"memo", withMemo, std::string(511, 'M') + "E"},
        {"memo longer than its header", withMemo, std::string(700, 'M')},
        {"memo too short", withMemo, std::string(100, 'M')},
        {"memo missing in memory, empty on disk", withMemo, std::string()},
        {"refused version", TDbfWriter(goods).Version(2), std::nullopt},
        {"refused type letter", TDbfWriter().Field("X", 'G', 1), std::nullopt},
        {"header date", TDbfWriter(goods).Date(24, 2, 30), std::nullopt},
        {"record length 0", TDbfWriter(goods).RecordLength(0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new directory for each case, so that a t.dbt written for one case is not found by the
        // next.
        const TTempDir dir;
        const std::string bytes = c.Writer.Bytes();
        c.Writer.WriteFile(dir.File("t.dbf"));
        if (c.Memo)
            std::ofstream(Utf8Path(dir.File("t.dbt")), std::ios::binary) << *c.Memo;

        TMemDBFTable fromFile;
        fromFile.SetFileName(dir.File("t.dbf"));
        const std::string expected = Describe(fromFile, [&] { fromFile.OpenDataset(); });

        TMemDBFTable fromBytes;
        const std::string got = Describe(fromBytes, [&] {
            // No memo and an empty memo both arrive as zero bytes here. On disk they differ, as
            // the second one writes an empty file.
            fromBytes.OpenFromBytes(BytesOf(bytes), BytesOf(c.Memo.value_or(std::string())));
        });
        EXPECT_EQ(got, expected);
        // Compared after refusals as well, so a failed opening must leave both tables in the same
        // state.
        EXPECT_EQ(fromBytes.Active(), fromFile.Active());
        EXPECT_EQ(fromBytes.MemoFileOpen(), fromFile.MemoFileOpen());
        // Empty even when a memo was supplied, as these bytes have no file behind them.
        EXPECT_EQ(fromBytes.MemoFileName(), "");
    }
}

TEST(MemDBFTableBytes, BytesServeOneOpeningAndTheNextReadsTheFile)
{
    const TTempDir dir;
    TDbfWriter().Field("A", 'C', 4).Record({"file"}).WriteFile(dir.File("a.dbf"));
    const std::string memory
        = TDbfWriter().Field("A", 'C', 4).Record({"mem"}).Record({"two"}).Bytes();

    TMemDBFTable table;
    // The file has one row and other text than the bytes in memory, so the value and the row count
    // show which source was used.
    table.SetFileName(dir.File("a.dbf"));
    table.OpenFromBytes(BytesOf(memory));
    EXPECT_EQ(table.Fields(0).ValueText(), "mem");
    EXPECT_EQ(table.RecordTotal(), 2);

    // Handed over while open: no opening takes them, and none later finds them.
    table.OpenFromBytes(BytesOf(memory));
    EXPECT_EQ(table.RecordTotal(), 2);
    table.CloseDataset();
    // The second block was handed over while the table was open. Had it been kept, this opening
    // would show "mem" and two rows instead of the file's single one.
    table.OpenDataset();
    EXPECT_EQ(table.Fields(0).ValueText(), "file");
    EXPECT_EQ(table.RecordTotal(), 1);

    // A refused opening keeps nothing for the next one either.
    table.CloseDataset();
    // A lone version byte of 2 is refused. The plain opening that follows must read the file and
    // not meet this byte again.
    EXPECT_EQ(ErrorOf([&] { table.OpenFromBytes(BytesOf("\x02")); }), "Incorrect DBF file");
    table.OpenDataset();
    EXPECT_EQ(table.Fields(0).ValueText(), "file");
}

} // namespace
} // namespace parivox::test

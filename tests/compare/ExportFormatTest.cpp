// The rows of an export table read straight from the record bytes must be the rows its field
// objects give: held on every corpus file (its fields renamed to the export's), every fuzz
// seed and generated files of random bytes.

#include "compare/ExportFormat.h"

#include "compare/RowBatch.h"
#include "dbf/MemDBFTable.h"
#include "platform/FileRead.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace parivox {
namespace {

namespace fs = std::filesystem;
using TPath = TExportRows::TPath;

struct TVerdict {
    std::string Rows; // every row as read, or what failed
    bool Direct = false;
};

TFileBytes BytesOf(const std::string& bytes)
{
    std::unique_ptr<char[]> data(new char[bytes.size() + 1]);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    return TFileBytes(std::move(data), bytes.size());
}

TVerdict ReadRows(const std::string& bytes, TPath path)
{
    TVerdict verdict;
    std::ostringstream out;
    try {
        TMemDBFTable table;
        table.SetBlankNulsAtLoad(false); // as the comparison opens its files
        table.OpenFromBytes(BytesOf(bytes));
        TExportRows rows(table, path);
        TRowBatch batch;
        batch.FileNo = 3;
        while (rows.ReadInto(batch)) {}
        verdict.Direct = rows.ReadsDirect();
        for (const TReadRow& row : batch.Rows)
            out << row.Row.RecordNo << ' ' << row.Row.FileNo << ' ' << row.Row.IsDeleted << ' '
                << row.Row.IsMain << ' ' << row.BarCodeHash << " [" << batch.BarCode(row) << "] ["
                << batch.AnsiName(row) << "] [" << batch.AnsiCategory(row) << "]\n";
    } catch (const std::exception& e) {
        out << "failed: " << e.what();
    }
    verdict.Rows = out.str();
    return verdict;
}

// Both paths on one file; whether the direct one read it.
bool ExpectSameRows(const std::string& bytes)
{
    const TVerdict direct = ReadRows(bytes, TPath::Direct);
    const TVerdict fields = ReadRows(bytes, TPath::Fields);
    EXPECT_FALSE(fields.Direct);
    EXPECT_EQ(fields.Rows, direct.Rows);
    return direct.Direct;
}

// The file with its first text fields named KOD, CATEGORY, NAME and its first number or
// logical fields ISDEL, ISMAIN, where it has them.
std::string AsExport(std::string bytes)
{
    if (bytes.size() < 32)
        return bytes;
    const std::size_t headerSize
        = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const char* texts[] = {"KOD", "CATEGORY", "NAME"};
    const char* marks[] = {"ISDEL", "ISMAIN"};
    std::size_t text = 0, mark = 0;
    for (std::size_t at = 32; at + 32 <= std::min(headerSize, bytes.size()) && bytes[at] != 0x0D;
         at += 32) {
        const char type = bytes[at + 11];
        const char* name = nullptr;
        if (type == 'C' && text < 3)
            name = texts[text++];
        else if ((type == 'N' || type == 'L') && mark < 2)
            name = marks[mark++];
        if (name) {
            std::memset(&bytes[at], 0, 11);
            std::memcpy(&bytes[at], name, std::strlen(name));
        }
    }
    return bytes;
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ExportRows, BothPathsGiveTheSameRowsOnTheCorpusAndTheFuzzSeeds)
{
    // The corpus beside the clone when it is there; the seeds always.
    std::vector<fs::path> files = FilesIn(test::CorpusDir());
    for (const fs::path& file : FilesIn(test::SourceDir() / "fuzz" / "seeds"))
        files.push_back(file);
    int direct = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        direct += ExpectSameRows(AsExport(ReadAll(file)));
    }
    EXPECT_GT(direct, 0);
}

// Export files of random bytes: texts with blanks, NUL bytes and both halves of the code
// page; marks that are digits, signs, blanks or letters; deleted flags; and headers whose
// record length falls short of the fields.
TEST(ExportRows, BothPathsGiveTheSameRowsOnRandomFiles)
{
    std::mt19937 random(24);
    const std::string alphabet = std::string("  1+0-9TtFfYN?$x") + '\0' + "\x80\xA0\xE0\xF1\xFFzA";
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int direct = 0;
    for (int file = 0; file < 200; ++file) {
        SCOPED_TRACE(file);
        test::TDbfWriter writer;
        struct TDef {
            const char* Name;
            char Type;
            int Width;
        };
        const TDef defs[] = {{"ISDEL", "NLC"[pick(3)], 1 + static_cast<int>(pick(3))},
                             {"KOD", 'C', 1 + static_cast<int>(pick(20))},
                             {"CATEGORY", 'C', 1 + static_cast<int>(pick(20))},
                             {"ISMAIN", "NNF"[pick(3)], 1 + static_cast<int>(pick(3))},
                             {"NAME", 'C', 1 + static_cast<int>(pick(140))}};
        int recordLength = 1;
        for (const TDef& def : defs) {
            const bool logical = def.Type == 'L';
            writer.Field(def.Name, def.Type, logical ? 1 : def.Width, def.Type == 'F' ? 1 : 0);
            recordLength += logical ? 1 : def.Width;
        }
        for (std::size_t rows = pick(12); rows-- > 0;) {
            std::string record(1, " * "[pick(3)]);
            for (int i = 1; i < recordLength; ++i)
                record += alphabet[pick(alphabet.size())];
            writer.RawRecord(record);
        }
        if (pick(4) == 0)
            writer.RecordLength(static_cast<std::uint16_t>(1 + pick(recordLength)));
        direct += ExpectSameRows(writer.Bytes());
    }
    EXPECT_GT(direct, 20);
}

} // namespace
} // namespace parivox

// QuickCheck: byte 0 chooses the memo file, the rest is the DBF file's bytes. Byte 0 = 0
// writes no memo file; otherwise the memo file holds (byte 0 / 2) * 8 zero bytes (both
// sides of its 512-byte header) and is named "T.DBT" when byte 0 is odd, "t.dbt" when even.
// The quick check of "t.dbf" must give what opening the table gives.

#include "dbf/MemDBFTable.h"
#include "dbf/QuickCheck.h"
#include "fuzz/harness/Harness.h"
#include "platform/Utf8Path.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>

namespace parivox::fuzz {

namespace {

// A fresh folder, removed with what it holds.
class TScratchFolder {
public:
    TScratchFolder()
    {
        const auto temp = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && FPath.empty(); ++attempt) {
            const auto folder = temp / ("quickcheck." + std::to_string(random() % 1000000000));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error))
                FPath = Utf8PathText(folder); // the program's path text, whatever the code page
        }
        if (FPath.empty())
            throw std::runtime_error("cannot make a scratch folder");
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Utf8Path(FPath), ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string File(const char* name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(Utf8Path(path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string Verdict(const std::vector<std::string>& fields)
{
    std::string text = "fields:";
    for (const std::string& name : fields)
        text += " [" + name + "]";
    return text;
}

} // namespace

std::string OpenVerdict(const std::string& path)
{
    try {
        TMemDBFTable table;
        table.SetFileName(path);
        table.OpenDataset();
        std::vector<std::string> fields;
        for (int i = 0; i < table.FieldCount(); ++i)
            fields.push_back(table.Fields(i).FieldName());
        return Verdict(fields);
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

std::string QuickVerdict(const std::string& path)
{
    try {
        return Verdict(QuickCheckTable(path));
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

void QuickCheckInput(std::string_view input)
{
    if (input.empty())
        return;
    const unsigned char memo = static_cast<unsigned char>(input[0]);
    const TScratchFolder folder;
    const std::string table = folder.File("t.dbf");
    WriteFile(table, input.substr(1));
    if (memo != 0)
        WriteFile(folder.File(memo % 2 ? "T.DBT" : "t.dbt"), std::string(memo / 2 * 8u, '\0'));
    const std::string open = OpenVerdict(table);
    const std::string quick = QuickVerdict(table);
    Require(open == quick, "the quick check says \"" + quick + "\", the open \"" + open + "\"");
}

} // namespace parivox::fuzz

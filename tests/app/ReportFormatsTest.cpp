// The CSV and JSON reports against the text report: each is parsed (CSV by the RFC's grammar,
// JSON with nlohmann's reader), the text report is written again from what was parsed, and the
// bytes must equal those of `compare --format text`.
#include "app/reports/ReportFormats.h"

#include "app/cli/CommandLine.h"
#include "app/reports/JsonWriter.h"
#include "app/reports/ReportWriters.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Signals.h"
#include "platform/Utf8Path.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/SignalCounter.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace parivox {
namespace {

using Record = std::vector<std::string>;

// RFC 4180: fields separated by commas, records by CR LF; a quoted field may hold commas,
// line breaks and doubled quotes. Anything else (a bare LF, a stray quote) is refused.
std::vector<Record> ParseCsv(const std::string& text)
{
    std::vector<Record> records;
    std::size_t i = 0;
    while (i < text.size()) {
        Record record;
        // Each pass reads one field, possibly empty, so a comma right before CR LF still yields an
        // empty last field: "a," gives two fields.
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                for (++i;; ++i) {
                    if (i >= text.size())
                        throw std::runtime_error("unterminated quoted field");
                    if (text[i] == '"') {
                        // Two quotes in a row stand for one: i steps onto the second and the line
                        // below adds it. A quote with no quote after it closes the field. So "A
                        // ""B"", C" reads back as A "B", C.
                        if (i + 1 < text.size() && text[i + 1] == '"')
                            ++i;
                        else
                            break;
                    }
                    field += text[i];
                }
                // Steps past the closing quote. Only a comma or CR LF may follow, so text straight
                // after the quote fails the CR LF check below.
                ++i;
            } else {
                // Stops at any CR, even a lone one, because the CR LF check below then refuses it.
                while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                    if (text[i] == '"' || text[i] == '\n')
                        throw std::runtime_error("quote or line feed in an unquoted field");
                    field += text[i++];
                }
            }
            record.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            // i is at most text.size() here, which compare accepts. At the end of the text it
            // compares an empty piece, so a last record without CR LF is refused too.
            if (text.compare(i, 2, "\r\n") != 0)
                throw std::runtime_error("record does not end in CR LF");
            i += 2;
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Returns the index of the file in result.Files and appends the name when it is new. The CSV has
// no list of files, so the numbers follow the order in which rows first name them, and a file that
// no row names stays out.
std::size_t FileNo(TComparisonResult& result, const std::string& file)
{
    const auto found = std::find(result.Files.begin(), result.Files.end(), file);
    if (found != result.Files.end())
        return static_cast<std::size_t>(found - result.Files.begin());
    result.Files.push_back(file);
    return result.Files.size() - 1;
}

// Strict on purpose: an empty or otherwise spelt flag throws instead of passing for false.
bool Flag(const std::string& value)
{
    if (value != "0" && value != "1")
        throw std::runtime_error("flag is not 0 or 1: " + value);
    return value == "1";
}

// The result as read back from the CSV (texts made ANSI again when the CSV is UTF-8).
TComparisonResult FromCsv(const std::string& csv, bool utf8)
{
    const std::vector<Record> records = ParseCsv(csv);
    EXPECT_FALSE(records.empty());
    std::string header;
    // The columns are joined again without quoting, which matches ReportCsvHeader because the
    // header names need none.
    for (const std::string& column : records.at(0))
        header += (header.empty() ? "" : ",") + column;
    EXPECT_EQ(ReportCsvHeader, header);
    // The comparison result holds ANSI texts, so fields of a UTF-8 report are converted back,
    // while those of a cp1251 report are taken as they are.
    const auto ansi = [utf8](const std::string& text) { return utf8 ? Utf8ToAnsi(text) : text; };
    TComparisonResult result;
    for (std::size_t r = 1; r < records.size(); ++r) {
        // Columns 0 to 3 are the remark's number, kind, bar code and count of names; 4 to 9 belong
        // to the row: name, file, record, category, deleted, additional. 10 and 11 are the not-EAN
        // and too-long flags, and 12 to 14 the verdict, majority name and restricted flag.
        const Record& f = records[r];
        if (f.size() != 15)
            throw std::runtime_error("a record without 15 fields");
        // A block of differing names says what it is; an EAN remark leaves that empty.
        if (f[1] == "names")
            EXPECT_TRUE((f[12] == "same_article" || f[12] == "different_articles") && !f[13].empty()
                        && (f[14] == "0" || f[14] == "1"))
                << f[12] << "," << f[13] << "," << f[14];
        else
            EXPECT_EQ(f[12] + f[13] + f[14], "");
        const std::size_t number = std::stoul(f[0]);
        // The remark's columns are repeated on each of its rows. A number one above the count so
        // far opens a remark, and the number of the latest remark adds a row to it. So 1, 1, 2
        // gives two remarks, while 1, 3 or 1, 2, 1 throws: rows of a remark must stand together.
        if (number == result.Remarks.size() + 1) {
            // The remark's own fields come from its first row alone; the copies on later rows are
            // not compared here.
            TRemark& remark = result.Remarks.emplace_back();
            remark.Kind = f[1] == "names" ? TRemarkKind::Names : TRemarkKind::NotEan;
            EXPECT_TRUE(f[1] == "names" || f[1] == "not-ean") << f[1];
            remark.BarCode = ansi(f[2]);
            remark.NamesInBlock = std::stoi(f[3]);
            remark.NotEan = Flag(f[10]);
            remark.TooLong = Flag(f[11]);
        } else if (number != result.Remarks.size()) {
            throw std::runtime_error("remark numbers out of order");
        }
        // File names stay as the form carries them, as the comparison keeps them.
        const auto file = static_cast<std::uint32_t>(FileNo(result, f[5]));
        result.Remarks.back().Rows.push_back({result.Keep(ansi(f[4])), file, std::stoi(f[6]),
                                              result.Keep(ansi(f[7])), Flag(f[8]), Flag(f[9])});
    }
    return result;
}

using TJson = nlohmann::json;

// JSON text is UTF-8 and the result holds ANSI. A value of another type fails the test but gives
// an empty string, so reading goes on and later differences are reported too.
std::string Ansi(const TJson& value)
{
    EXPECT_TRUE(value.is_string()) << value;
    return value.is_string() ? Utf8ToAnsi(value.get<std::string>()) : std::string();
}

// Refuses a number written as a string or with a fraction. The -1 returned then is no valid count
// or record number, so the rebuilt text report differs as well.
int Number(const TJson& value)
{
    EXPECT_TRUE(value.is_number_integer()) << "not a number: " << value;
    return value.is_number_integer() ? value.get<int>() : -1;
}

// Takes only JSON true and false, not the 0 and 1 that the CSV uses.
bool Boolean(const TJson& value)
{
    EXPECT_TRUE(value.is_boolean()) << "not a boolean: " << value;
    return value.is_boolean() && value.get<bool>();
}

// Rebuilds the result from the JSON report. Unlike the CSV, the JSON carries the times, so start
// and end are what it is expected to say, and the result takes them from the arguments.
TComparisonResult FromJson(const std::string& text, TDateTime start, TDateTime end)
{
    // With exceptions turned off, text that is not JSON gives a discarded value. The test then
    // fails with the whole text shown, and an empty result is returned.
    const TJson root = TJson::parse(text, nullptr, false);
    EXPECT_FALSE(root.is_discarded()) << text;
    if (root.is_discarded())
        return {};
    // The default makes a missing member a failed comparison rather than an exception.
    EXPECT_EQ(IsoDateTime(start), root.value("start", ""));
    EXPECT_EQ(IsoDateTime(end), root.value("end", ""));
    TComparisonResult result{start, end, {}, {}, {}};
    for (const TJson& file : root.at("files"))
        result.Files.push_back(file.get<std::string>());
    for (const TJson& object : root.at("remarks")) {
        TRemark& remark = result.Remarks.emplace_back();
        // The remark has just been added, so the size is its number counted from 1.
        EXPECT_EQ(static_cast<int>(result.Remarks.size()), Number(object.at("remark")));
        const std::string kind = object.at("kind").get<std::string>();
        EXPECT_TRUE(kind == "names" || kind == "not-ean") << kind;
        remark.Kind = kind == "names" ? TRemarkKind::Names : TRemarkKind::NotEan;
        remark.BarCode = Ansi(object.at("barcode"));
        remark.NamesInBlock = Number(object.at("names_in_block"));
        remark.NotEan = Boolean(object.at("not_ean"));
        remark.TooLong = Boolean(object.at("too_long"));
        for (const TJson& row : object.at("rows")) {
            const std::string file = row.at("file").get<std::string>();
            // Rows name their file in full, and the index is looked up in the list read above, so
            // "files" has to be read before "remarks".
            const auto at = std::find(result.Files.begin(), result.Files.end(), file);
            EXPECT_NE(result.Files.end(), at) << "a row's file is not among the files";
            remark.Rows.push_back({result.Keep(Ansi(row.at("name"))),
                                   static_cast<std::uint32_t>(at - result.Files.begin()),
                                   Number(row.at("record")), result.Keep(Ansi(row.at("category"))),
                                   Boolean(row.at("deleted")), Boolean(row.at("additional"))});
        }
    }
    EXPECT_EQ(static_cast<int>(result.Remarks.size()), Number(root.at("remark_count")));
    return result;
}

// Writes the text report from a result that was read back. The tests compare it byte for byte with
// what the command itself printed, so any field lost or changed on the way that the text report
// shows comes out as a difference.
std::string TextBytes(const TComparisonResult& result, bool utf8)
{
    TReportOptions options;
    options.Utf8 = utf8;
    return ReportText(result, options);
}

// Runs the command within the test process through RunCommandLine, on exports the test writes into
// its own temporary folder.
class ReportFormatsTest : public ::testing::Test {
protected:
    // The output of `compare` with `args` before the folder; the start at 10:00:00, the end
    // at 10:00:09.
    std::string Compare(std::vector<std::string> args, const std::string& folder, int& status)
    {
        std::ostringstream out;
        std::ostringstream err;
        // The clock answers by turns: the first call gives the start, 10:00:00, and the second the
        // end, 10:00:09. The counter belongs to one run, so every call of Compare begins with the
        // start again.
        int calls = 0;
        TCommandLineIO io{out, err, false, [&calls] {
                              return ++calls % 2 == 1 ? test::At(10, 0, 0) : test::At(10, 0, 9);
                          }};
        args.insert(args.begin(), "compare");
        args.push_back(folder);
        status = RunCommandLine(args, io);
        // A run through this helper must leave the error stream empty, so usage errors are tested
        // by calling RunCommandLine directly.
        EXPECT_EQ("", err.str());
        return out.str();
    }

    test::TTempDir Dir;
};

TEST_F(ReportFormatsTest, CsvAndJsonCarryEveryRemarkAndRowOfTheTextReport)
{
    // Names a spreadsheet must not split: quotes, commas, a line break; and every kind of
    // remark with every flag.
    test::WriteExport(Dir.File("a.dbf"),
                      {{"2001234567893", "Сыр \"Российский\", 45%", "Молочные, сыры", "0", "1"},
                       {"7", "Кефир\r\n1 л", "Молочные", "1", "0"},
                       {"12345678901234", "Длинный", "A"},
                       {"4600000000001", "Ровно"}});
    // The file's own name holds a comma and quotes, so the file column has to be quoted as well as
    // the texts.
    test::WriteExport(Dir.File("b,\"c\".dbf"),
                      {{"2001234567893", "Сыр \"Голландский\"", "Молочные, сыры", "1", "1"},
                       {"7", "Кефир", "Молочные", "0", "0"},
                       {"12345678901234", "длинный"},
                       {"abc", "Не EAN"}});
    // Utf8 tells which encoding the report is expected in; it decides how the CSV is read back and
    // whether the JSON is tried at all.
    struct Case {
        const char* Folder;
        std::vector<std::string> Options;
        bool Utf8;
    };
    const std::string samples = (test::SourceDir() / "samples").string();
    const Case cases[] = {
        {"generated", {}, true},
        {"generated", {"--no-check"}, true},
        {"generated", {"--encoding", "cp1251"}, false},
        {"samples", {}, true},
        {"samples", {"--no-check"}, true},
    };
    for (const Case& c : cases) {
        std::string options;
        for (const std::string& option : c.Options)
            options += option + " ";
        SCOPED_TRACE(options + c.Folder);
        const std::string folder = std::string(c.Folder) == "samples" ? samples : Dir.Path();
        std::vector<std::string> args = c.Options;
        int textStatus = -1;
        const std::string text = Compare(args, folder, textStatus);
        // Status 2 means an error; 0 and 1 say whether remarks were found, and both are fine here.
        // Without a text report there is nothing to compare with, so the test stops.
        ASSERT_NE(2, textStatus);
        // Shows that the text holds records in the expected encoding; otherwise two reports
        // without remarks would compare equal and prove nothing.
        EXPECT_NE(std::string::npos, text.find(c.Utf8 ? "ЗАПИСЬ" : Utf8ToAnsi("ЗАПИСЬ")));

        // The pair goes in front so that the format's value is at args[1], where it is replaced by
        // "json" further down.
        args.insert(args.begin(), {"--format", "csv"});
        int status = -1;
        const std::string csv = Compare(args, folder, status);
        if (c.Folder == std::string("generated") && c.Utf8) {
            EXPECT_NE(std::string::npos, csv.find("\"Кефир\r\n1 л\"")) << "line break lost";
        }
        TComparisonResult fromCsv = FromCsv(csv, c.Utf8);
        EXPECT_EQ(textStatus, status);
        // The CSV carries no times, so the ones Compare's clock gives are put in before the text
        // report is rebuilt.
        fromCsv.Start = test::At(10, 0, 0);
        fromCsv.End = test::At(10, 0, 9);
        EXPECT_EQ(text, TextBytes(fromCsv, c.Utf8));

        // JSON is written in UTF-8 only, and asking for it in cp1251 is a usage error.
        if (!c.Utf8)
            continue;
        args[1] = "json";
        const std::string json = Compare(args, folder, status);
        EXPECT_EQ(textStatus, status);
        EXPECT_EQ(text, TextBytes(FromJson(json, test::At(10, 0, 0), test::At(10, 0, 9)), true));
    }
}

// Blocks of both verdicts, one of three names, a tie, restricted codes of 13 and 8 digits, and an
// EAN remark beside them: the JSON and the CSV say of each block what it is, and --verdict keeps
// the blocks of one verdict (and the EAN remark) in every form.
class ReportVerdictsTest : public ReportFormatsTest {
protected:
    // The 11 rows make four remarks in this order: 2 rows for 2001234567893, 5 for 4601234567893,
    // 3 for 20123451 and 1 for "abc". Changing a row here changes the counts in Blocks and in the
    // tests below.
    void SetUp() override
    {
        test::WriteExport(Dir.File("a.dbf"), {{"2001234567893", "Квас Колос 1,5 л"},
                                              {"4601234567893", "Кола 0,5 л"},
                                              {"4601234567893", "Кола 0,5 л"},
                                              {"20123451", "Хот-дог"},
                                              {"abc", "Чай"}});
        test::WriteExport(Dir.File("b.dbf"), {{"2001234567893", "КВАС КОЛОС 1.5Л"},
                                              {"4601234567893", "Кола 1,5 л"},
                                              {"20123451", "Хот дог"},
                                              {"20123451", "хот дог"}});
        test::WriteExport(Dir.File("c.dbf"),
                          {{"4601234567893", "кола 0,5 Л"}, {"4601234567893", "Кола Зеро 0,5 л"}});
    }

    // What the report should say of one block. Names that differ only in letter case count as one
    // name, listed in the spelling met first.
    struct TBlock {
        const char* BarCode;
        const char* Verdict;
        const char* Majority;
        bool Restricted;
        std::vector<std::tuple<std::string, int, int>> Names; // name, rows, files
    };
    // In the first block each name has one row, and the tie goes to the name met first. In the
    // second, two rows in a.dbf and one in c.dbf, spelt in another case, give the majority name 3
    // rows in 2 files. In the third, "Хот дог" wins with 2 rows to 1 although "Хот-дог" comes
    // earlier.
    const std::vector<TBlock> Blocks{
        {"2001234567893",
         "same_article",
         "Квас Колос 1,5 л",
         true,
         {{"Квас Колос 1,5 л", 1, 1}, {"КВАС КОЛОС 1.5Л", 1, 1}}},
        {"4601234567893",
         "different_articles",
         "Кола 0,5 л",
         false,
         {{"Кола 0,5 л", 3, 2}, {"Кола 1,5 л", 1, 1}, {"Кола Зеро 0,5 л", 1, 1}}},
        {"20123451", "same_article", "Хот дог", true, {{"Хот-дог", 1, 1}, {"Хот дог", 2, 1}}},
    };
};

TEST_F(ReportVerdictsTest, JsonAndCsvSayOfEachBlockWhatItIs)
{
    int status = -1;
    const TJson root = TJson::parse(Compare({"--format", "json"}, Dir.Path(), status));
    // Three blocks and the EAN remark, which comes last; the indexes used below rely on this.
    ASSERT_EQ(4u, root.at("remarks").size());
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
        const TBlock& block = Blocks[i];
        SCOPED_TRACE(block.BarCode);
        const TJson& remark = root.at("remarks").at(i);
        EXPECT_EQ(std::string(block.BarCode), remark.at("barcode"));
        EXPECT_EQ(std::string(block.Verdict), remark.at("verdict"));
        EXPECT_EQ(std::string(block.Majority), remark.at("majority_name"));
        EXPECT_EQ(block.Restricted, remark.at("restricted"));
        // The list is compared whole, so the order of the names counts as well as their rows and
        // files.
        std::vector<std::tuple<std::string, int, int>> names;
        for (const TJson& name : remark.at("names"))
            names.emplace_back(name.at("name"), name.at("rows"), name.at("files"));
        EXPECT_EQ(block.Names, names);
    }
    // For an EAN remark the JSON leaves these members out altogether, while the CSV, whose records
    // all have 15 fields, keeps the columns empty.
    const TJson& notEan = root.at("remarks").at(3);
    EXPECT_EQ("not-ean", notEan.at("kind"));
    for (const char* member : {"verdict", "majority_name", "restricted", "names"})
        EXPECT_FALSE(notEan.contains(member)) << member;

    // Every row of a block carries the block's verdict, majority name and flag.
    const std::vector<Record> csv = ParseCsv(Compare({"--format", "csv"}, Dir.Path(), status));
    ASSERT_EQ(12u, csv.size()); // the header and 11 rows
    for (std::size_t r = 1; r < csv.size(); ++r) {
        const Record& row = csv[r];
        // Remark numbers count from 1 and Blocks from 0. Index 3 is the EAN remark, which has no
        // entry in Blocks.
        const std::size_t remark = std::stoul(row.at(0)) - 1;
        const Record tail(row.begin() + 12, row.end());
        if (remark == 3) {
            EXPECT_EQ((Record{"", "", ""}), tail);
            continue;
        }
        const TBlock& block = Blocks.at(remark);
        EXPECT_EQ((Record{block.Verdict, block.Majority, block.Restricted ? "1" : "0"}), tail)
            << "row " << r;
    }
}

TEST_F(ReportVerdictsTest, VerdictKeepsTheBlocksOfThatVerdictAndTheEanRemarksInEveryForm)
{
    // The bar codes are those of the remarks that should remain, in report order; "abc" is in both
    // lists because an EAN remark has no verdict to filter by.
    struct Case {
        const char* Verdict;
        std::vector<std::string> BarCodes;
    };
    const Case cases[] = {
        {"different_articles", {"4601234567893", "abc"}},
        {"same_article", {"2001234567893", "20123451", "abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Verdict);
        int status = -1;
        const std::string text = Compare({"--verdict", c.Verdict}, Dir.Path(), status);
        // Remarks remain under either verdict, hence status 1.
        EXPECT_EQ(1, status);
        const TJson root = TJson::parse(
            Compare({"--verdict", c.Verdict, "--format", "json"}, Dir.Path(), status));
        std::vector<std::string> barCodes;
        for (const TJson& remark : root.at("remarks"))
            barCodes.push_back(remark.at("barcode"));
        EXPECT_EQ(c.BarCodes, barCodes);
        EXPECT_EQ(c.BarCodes.size(), root.at("remark_count"));
        // The text and the CSV carry the same remarks, as without the filter.
        EXPECT_EQ(text,
                  TextBytes(FromJson(root.dump(), test::At(10, 0, 0), test::At(10, 0, 9)), true));
        // Both readers demand remark numbers that count up from 1, so what the filter keeps is
        // numbered anew: 4601234567893 is the second remark without it and the first under
        // different_articles. The options are given here in their "--name=value" form.
        TComparisonResult fromCsv = FromCsv(
            Compare({"--format=csv", "--verdict=" + std::string(c.Verdict)}, Dir.Path(), status),
            true);
        fromCsv.Start = test::At(10, 0, 0);
        fromCsv.End = test::At(10, 0, 9);
        EXPECT_EQ(text, TextBytes(fromCsv, true));
        // The total in the text report counts the remarks kept, not those found.
        EXPECT_NE(std::string::npos,
                  text.find("Всего замечаний: " + std::to_string(c.BarCodes.size()) + "\n"));
    }

    // Nothing left: no remark, status 0.
    test::WriteExport(Dir.File("a.dbf"), {{"2001234567893", "Квас 1 л"}});
    std::filesystem::remove(Utf8Path(Dir.File("b.dbf")));
    // This file alone holds two names for 4601234567893, so leaving it would keep that block in
    // the report.
    std::filesystem::remove(Utf8Path(Dir.File("c.dbf")));
    // One litre and 1000 millilitres are the same amount, so this block is not one of different
    // articles and the filter drops it.
    test::WriteExport(Dir.File("b.dbf"), {{"2001234567893", "Квас 1000 мл"}});
    int status = -1;
    const std::string text = Compare({"--verdict", "different_articles"}, Dir.Path(), status);
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, text.find("Всего замечаний: 0\n")) << text;

    std::ostringstream out, err;
    TCommandLineIO io{out, err, false, {}};
    // An unknown verdict is a usage error with status 2, and the message names the two values
    // accepted.
    EXPECT_EQ(2, RunCommandLine({"compare", "--verdict", "same", Dir.Path()}, io));
    EXPECT_NE(std::string::npos,
              err.str().find("unknown verdict 'same' (different_articles or same_article)"))
        << err.str();
}

TEST_F(ReportFormatsTest, CsvQuotesOnlyWhatTheRfcAsksAndKeepsTheRowsOfARemarkTogether)
{
    // Two names for one bar code make a remark even within a single file.
    test::WriteExport(Dir.File("a.dbf"), {{"7", "A \"B\", C"}, {"7", "Plain"}});
    int status = -1;
    const std::string csv = Compare({"--format", "csv", "--no-check"}, Dir.Path(), status);
    EXPECT_EQ(1, status);
    // The name with quotes and a comma is quoted and its inner quotes doubled, both as the row's
    // name and as the majority name; Plain and a.dbf stay bare. The names tie at one row each, so
    // the first is the majority name on both rows. The rows give no category, and "Category" is
    // what WriteExport fills in.
    EXPECT_EQ(std::string(ReportCsvHeader) + "\r\n"
                  + "1,names,7,2,\"A \"\"B\"\", C\",a.dbf,1,Category,0,0,0,0,different_articles,"
                    "\"A \"\"B\"\", C\",0\r\n"
                  + "1,names,7,2,Plain,a.dbf,2,Category,0,0,0,0,different_articles,"
                    "\"A \"\"B\"\", C\",0\r\n",
              csv);
}

TEST_F(ReportFormatsTest, NoRemarkGivesTheHeaderAloneAndAnEmptyList)
{
    // A valid EAN-13 with a single name gives neither kind of remark: the weighted sum of its
    // first twelve digits is 97, so the check digit is 3.
    test::WriteExport(Dir.File("a.dbf"), {{"2001234567893", "Хлеб"}});
    int status = -1;
    EXPECT_EQ(std::string(ReportCsvHeader) + "\r\n", Compare({"--format=csv"}, Dir.Path(), status));
    EXPECT_EQ(0, status);
    const TJson root = TJson::parse(Compare({"--format=json"}, Dir.Path(), status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(0, root.at("remark_count"));
    EXPECT_TRUE(root.at("remarks").empty());
    // The JSON lists the files compared even when no remark names them, which the CSV has no place
    // for.
    EXPECT_EQ("a.dbf", root.at("files").at(0));
}

TEST_F(ReportFormatsTest, JsonMembersComeInReadingOrderAndTimesCarryTheirUtcOffset)
{
    test::WriteExport(Dir.File("a.dbf"), {{"7", "A"}, {"7", "B"}});
    int status = -1;
    const std::string json = Compare({"--format", "json"}, Dir.Path(), status);
    // The quotes are part of each search, so "name" does not match inside "names", nor "remark"
    // inside "remarks". Some members come twice: the first "name", "rows" and the second "files"
    // are the counts kept for each name, and the later "rows" opens the list of rows with their
    // own "name".
    const char* const members[]
        = {"\"start\"",       "\"end\"",      "\"files\"",   "\"remarks\"",
           "\"remark\"",      "\"kind\"",     "\"barcode\"", "\"names_in_block\"",
           "\"not_ean\"",     "\"too_long\"", "\"verdict\"", "\"majority_name\"",
           "\"restricted\"",  "\"names\"",    "\"name\"",    "\"rows\"",
           "\"files\"",       "\"rows\"",     "\"name\"",    "\"file\"",
           "\"record\"",      "\"category\"", "\"deleted\"", "\"additional\"",
           "\"remark_count\""};
    // Each search starts where the last member was found, not after it, which works because no two
    // neighbours in the list are equal. After a miss the place stays, so the remaining members are
    // still checked.
    std::size_t at = 0;
    for (const char* member : members) {
        const std::size_t found = json.find(member, at);
        EXPECT_NE(std::string::npos, found) << member << " missing or out of order";
        at = found == std::string::npos ? at : found;
    }

    // The offset of the zone at that moment, summer time included.
    struct Case {
        // POSIX zone strings count hours west of UTC, so their sign is the reverse of the offset
        // printed: MSK-3 gives +03:00. EST5EDT is -05:00 in January and, with summer time from
        // March to November, -04:00 in July.
        const char* Zone;
        int Month;
        const char* Expected;
    };
    const Case cases[] = {
        {"MSK-3", 1, "2024-01-15T10:00:09+03:00"},
        {"UTC0", 7, "2024-07-15T10:00:09+00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 1, "2024-01-15T10:00:09-05:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 7, "2024-07-15T10:00:09-04:00"},
        {"IST-5:30", 7, "2024-07-15T10:00:09+05:30"},
    };
    const char* saved = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer hold once the variable is changed.
    const std::string savedZone = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zone);
        test::SetTimeZone(c.Zone);
        EXPECT_EQ(c.Expected, IsoDateTime(EncodeDate(2024, c.Month, 15) + EncodeTime(10, 0, 9, 0)));
    }
    // The zone belongs to the whole process, so tests that run later would otherwise keep that of
    // the last case.
    test::SetTimeZone(savedZone);
}

// A script must find the file a row names: the UTF-8 forms carry names exactly; only the
// window's code page has to stand '?' for a letter it lacks.
TEST_F(ReportFormatsTest, Utf8FormsNameTheFilesExactly)
{
    test::WriteExport(Dir.File("Müller.dbf"), {{"7", "A"}});
    // The same bar code under another name makes one block with a row from each file, so the
    // reports name both. Neither ü nor é exists in cp1251.
    test::WriteExport(Dir.File("Café.dbf"), {{"7", "B"}});
    struct Case {
        std::vector<std::string> Args;
        std::string Expected;
    };
    const Case cases[] = {
        {{}, "ФАЙЛ: \"Müller.dbf\""},
        {{"--format", "csv"}, ",Müller.dbf,"},
        {{"--format", "json"}, "\"Müller.dbf\""},
        {{"--format", "json"}, "\"Café.dbf\""},
        {{"--encoding", "cp1251"}, Utf8ToAnsi("ФАЙЛ: \"M?ller.dbf\"")},
        {{"--format", "csv", "--encoding", "cp1251"}, ",Caf?.dbf,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        int status = -1;
        const std::string report = Compare(c.Args, Dir.Path(), status);
        EXPECT_EQ(1, status);
        EXPECT_NE(std::string::npos, report.find(c.Expected)) << report;
    }
}

// Both calls must fail on the options themselves: the message is about the format or encoding, not
// about the folder "x", and nothing reaches standard output.
TEST_F(ReportFormatsTest, UnknownFormatAndJsonInCp1251AreUsageErrors)
{
    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    const Case cases[] = {
        {{"compare", "--format", "xml", "x"}, "unknown format 'xml'"},
        {{"compare", "--format", "json", "--encoding", "cp1251", "x"}, "UTF-8 only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        std::ostringstream out;
        std::ostringstream err;
        TCommandLineIO io{out, err, false, {}};
        EXPECT_EQ(2, RunCommandLine(c.Args, io));
        EXPECT_NE(std::string::npos, err.str().find(c.Message)) << err.str();
        EXPECT_EQ("", out.str());
    }
}

} // namespace
} // namespace parivox

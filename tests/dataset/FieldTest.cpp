// The conversion table of the field family (docs/conversions.md): every type read through
// every accessor, with a value and without one.

#include "dataset/Field.h"

#include "tests/dataset/MemoryDataSet.h"
#include "tests/support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace parivox::test {
namespace {

// Opens small in-memory tables and checks what their fields hand back when a value is read as
// another type. The fixture sets up typed columns plus text columns holding a number, a truth and
// a date; its first row is filled, its second nearly empty. Table-driven tests send their cases
// through Read, which turns results and errors alike into text, so one comparison covers both. The
// last two tests build their own tables for rounding and for reuse of the caller's string. Reading
// starts at the first row after opening, and MoveNext leads to the later ones.
enum class TRead { Text, Integer, Boolean, Float, Date };

// The result rendered as text; an error as "!" followed by its message.
std::string Read(const TField& field, TRead how)
{
    // Only Exception is turned into text; an exception of another type leaves Read and reaches the
    // running test.
    try {
        switch (how) {
        case TRead::Text:
            return field.ValueText();
        case TRead::Integer:
            return std::to_string(field.ValueInteger());
        case TRead::Boolean:
            return field.ValueBoolean() ? "true" : "false";
        case TRead::Float:
            // %g keeps six significant digits: 40178 prints in full, but 1234567 would become
            // 1.23457e+06, so larger expected values need another format.
            return FormatStr("%g", field.ValueFloat());
        case TRead::Date:
            return FormatStr("%g", field.ValueDate());
        }
    } catch (const Exception& e) {
        return std::string("!") + e.what();
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return "?";
}

class FieldConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The comma shows who formatted a number: the field's own text gives "2,5", Read's %g
        // gives "2.5".
        Settings.DecimalSeparator = ',';
        Settings.ShortDateFormat = "dd.MM.yyyy";
        Ds = std::make_unique<TMemoryDataSet>(std::vector<TColumn>{
            {"STR", ftString, 10},
            {"NUM", ftString, 10},
            {"YES", ftString, 10},
            {"DAY", ftString, 10},
            {"INT", ftInteger},
            {"FLT", ftFloat},
            {"BOOL", ftBoolean},
            {"DATE", ftDate},
            {"MEMO", ftMemo, 10},
        });
        // Cells follow the column order. The date cell holds the stored day count 733772, which
        // the accessors hand back as 40178, so the two scales lie 693594 days apart.
        Ds->AddRow({TCell("  Milk"), TCell(" 42"), TCell("yes"), TCell("31.12.2009"), TCell(7),
                    TCell(2.5), TCell(true), TCell(733772), TCell(3)});
        // STR holds an empty text, which counts as a value; each {} makes a cell without one.
        Ds->AddRow({TCell(""), {}, {}, {}, {}, {}, {}, {}, {}});
        Ds->OpenDataset();
    }

    // Initialised before SetUp runs, so it receives the settings before they are changed. Members
    // are destroyed in reverse order, so Ds goes before it.
    TSettingsGuard<TFormatSettings> Guard{FormatSettings()};
    TFormatSettings& Settings = FormatSettings();
    std::unique_ptr<TMemoryDataSet> Ds;
};

TEST_F(FieldConversion, EveryTypeThroughEveryAccessor)
{
    struct Case {
        const char* Field;
        TRead How;
        const char* Expected;
    };
    // Text columns are parsed on demand, so failure depends on the content, whereas typed columns
    // refuse an accessor by type. A text that is no truth reads as false instead of raising, and
    // the memo reads as empty text although its cell holds 3.
    const Case cases[] = {
        {"STR", TRead::Text, "  Milk"},
        {"STR", TRead::Integer, "!'  Milk' is not a valid integer value"},
        {"STR", TRead::Boolean, "false"},
        {"STR", TRead::Float, "!'  Milk' is not a valid floating point value"},
        {"STR", TRead::Date, "!'  Milk' is not a valid date"},
        {"NUM", TRead::Integer, "42"},
        {"NUM", TRead::Float, "42"},
        {"YES", TRead::Boolean, "true"},
        {"DAY", TRead::Date, "40178"},
        {"INT", TRead::Text, "7"},
        {"INT", TRead::Integer, "7"},
        {"INT", TRead::Float, "7"},
        {"INT", TRead::Boolean, "!Cannot access field 'INT' as type Boolean"},
        {"INT", TRead::Date, "!Cannot access field 'INT' as type DateTime"},
        {"FLT", TRead::Text, "2,5"},
        {"FLT", TRead::Integer, "2"},
        {"FLT", TRead::Float, "2.5"},
        {"FLT", TRead::Boolean, "!Cannot access field 'FLT' as type Boolean"},
        {"FLT", TRead::Date, "!Cannot access field 'FLT' as type DateTime"},
        {"BOOL", TRead::Text, "True"},
        {"BOOL", TRead::Integer, "!Cannot access field 'BOOL' as type Integer"},
        {"BOOL", TRead::Boolean, "true"},
        {"BOOL", TRead::Float, "!Cannot access field 'BOOL' as type Float"},
        {"BOOL", TRead::Date, "!Cannot access field 'BOOL' as type DateTime"},
        {"DATE", TRead::Text, "31.12.2009"},
        {"DATE", TRead::Integer, "!Cannot access field 'DATE' as type Integer"},
        {"DATE", TRead::Boolean, "!Cannot access field 'DATE' as type Boolean"},
        {"DATE", TRead::Float, "40178"},
        {"DATE", TRead::Date, "40178"},
        {"MEMO", TRead::Text, ""},
        {"MEMO", TRead::Integer, "!Cannot access field 'MEMO' as type Integer"},
        {"MEMO", TRead::Boolean, "!Cannot access field 'MEMO' as type Boolean"},
    };
    for (const Case& c : cases) {
        // TRead has no printable name, so the trace shows its position: "STR 1" is STR read as
        // Integer.
        SCOPED_TRACE(std::string(c.Field) + " " + std::to_string(static_cast<int>(c.How)));
        EXPECT_EQ(Read(Ds->RequireField(c.Field), c.How), c.Expected);
    }
}

TEST_F(FieldConversion, NoValueReadsAsEmptyZeroOrFalse)
{
    Ds->MoveNext();
    struct Case {
        const char* Field;
        TRead How;
        const char* Expected;
    };
    // The type check comes before the check for a value: BOOL read as Integer raises here too,
    // while INT read as Integer gives 0.
    const Case cases[] = {
        // A text field holding an empty text has a value; converting it still fails.
        {"STR", TRead::Integer, "!'' is not a valid integer value"},
        {"NUM", TRead::Text, ""},
        {"NUM", TRead::Integer, "0"},
        {"NUM", TRead::Float, "0"},
        {"YES", TRead::Boolean, "false"},
        {"DAY", TRead::Date, "0"},
        {"INT", TRead::Text, ""},
        {"INT", TRead::Integer, "0"},
        {"FLT", TRead::Text, ""},
        {"FLT", TRead::Integer, "0"},
        {"FLT", TRead::Float, "0"},
        {"BOOL", TRead::Text, ""},
        {"BOOL", TRead::Boolean, "false"},
        {"BOOL", TRead::Integer, "!Cannot access field 'BOOL' as type Integer"},
        {"DATE", TRead::Text, ""},
        {"DATE", TRead::Date, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        EXPECT_EQ(Read(Ds->RequireField(c.Field), c.How), c.Expected);
    }
    EXPECT_FALSE(Ds->RequireField("STR").IsNull());
    EXPECT_TRUE(Ds->RequireField("INT").IsNull());
    EXPECT_TRUE(Ds->RequireField("INT").Value().IsNull());
    // The stale content proves that ReadText empties the string when it returns false.
    std::string out = "stale";
    EXPECT_FALSE(Ds->RequireField("INT").ReadText(out));
    EXPECT_EQ(out, "");
}

TEST(FieldRounding, FloatReadAsIntegerRoundsHalvesToEven)
{
    // 2.5 giving 2 rules out rounding halves away from zero, and 3.5 giving 4 rules out
    // truncation.
    const std::pair<double, int> cases[]
        = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}};
    TMemoryDataSet ds({{"F", ftFloat}});
    // One row per case in the same order, so a MoveNext per pass keeps the row and the expected
    // value in step.
    for (const auto& [value, rounded] : cases)
        ds.AddRow({TCell(value)});
    ds.OpenDataset();
    for (const auto& [value, rounded] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ds.RequireField("F").ValueInteger(), rounded);
        ds.MoveNext();
    }
}

TEST(FieldText, ReadTextReusesTheCallersBuffer)
{
    TMemoryDataSet ds({{"S", ftString, 40}, {"I", ftInteger}});
    ds.AddRow({TCell("a longer text of some length"), TCell(-12)});
    ds.AddRow({TCell("short"), TCell(5)});
    ds.OpenDataset();
    std::string out;
    // The longest text has 28 characters, so 64 leaves room for each read without a reallocation.
    out.reserve(64);
    const char* storage = out.data();
    ASSERT_TRUE(ds.RequireField("S").ReadText(out));
    EXPECT_EQ(out, "a longer text of some length");
    ASSERT_TRUE(ds.RequireField("I").ReadText(out));
    EXPECT_EQ(out, "-12");
    ds.MoveNext();
    ASSERT_TRUE(ds.RequireField("S").ReadText(out));
    EXPECT_EQ(out, "short");
    // An unchanged address shows that the reads wrote into the caller's memory, the integer's text
    // included.
    EXPECT_EQ(out.data(), storage);
}

} // namespace
} // namespace parivox::test

/*
 * Checks how TDBFAccess turns the bytes of a dBASE table into a header structure, a field list and
 * stored rows, and which message it raises when it refuses them. A test describes a file with
 * TDbfWriter, at times patching single bytes, and mostly hands the result to Load, which runs it
 * through both LoadTable overloads and compares the outcomes before returning the error text. The
 * expectations fix an order of checks: the version byte, then the announced size, then the
 * descriptors, and last a record length of zero. That order decides what is still set after a
 * failure, so several tests reuse one access object across loads.
 */
#include "dbf/DBFAccess.h"

#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace parivox;
using parivox::test::TDbfWriter;

namespace {

// Turns the outcome of a load into a value that can be compared: nullopt for success, the message
// for a parivox Exception. Another exception type is not caught here, so it leaves the helper and
// fails the running test instead of passing for a refusal.
std::optional<std::string> LoadAndCatch(const std::function<void()>& load)
{
    try {
        load();
    } catch (const Exception& e) {
        return e.Message();
    }
    return std::nullopt;
}

// Loads `bytes` from a stream into `access`; returns the message of the parivox::Exception
// raised, or nothing when the load succeeded. Each load is also made from the file bytes
// the store takes over, which must end the same way.
std::optional<std::string> Load(TDBFAccess& access, const std::string& bytes)
{
    TByteStream stream(bytes.data(), bytes.size());
    // The caller's object may still hold an earlier table, while the adopting one below is new for
    // each call. Comparing the two therefore also shows that old fields or rows do not leak into a
    // reused object.
    const auto error = LoadAndCatch([&] { access.LoadTable(stream); });

    std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    TDBFAccess adopting;
    // The block is one byte larger than the data, but the length handed over is the data's own, so
    // the spare byte is not part of the file. Ownership moves into TFileBytes, and copy must not
    // be used after this.
    EXPECT_EQ(LoadAndCatch([&] { adopting.LoadTable(TFileBytes(std::move(copy), bytes.size())); }),
              error);
    EXPECT_EQ(adopting.Fields().size(), access.Fields().size());
    EXPECT_EQ(adopting.Records().Count(), access.Records().Count());
    // The smaller of the two counts bounds the loop: EXPECT_EQ does not stop at a count mismatch,
    // and reading on would index past the shorter store.
    for (std::size_t i = 0; i < std::min(adopting.Records().Count(), access.Records().Count()); ++i)
        EXPECT_EQ(adopting.Records().Text(i), access.Records().Text(i));
    return error;
}

// The usual small layout. Its header is 32 + 2 * 32 + 1 = 97 bytes and its record is 1 + 13 + 10 =
// 24 bytes, the first byte being the deletion flag. Tests below that use sizes such as 97 or 24
// depend on these widths.
TDbfWriter TwoFields()
{
    return TDbfWriter().Field("KOD", 'C', 13).Field("PRICE", 'N', 10, 2);
}

} // namespace

TEST(DBFAccess, LoadsFieldsAndRowsOfAWellFormedFile)
{
    TDBFAccess access;
    const std::string bytes = TDbfWriter()
                                  .Date(110, 3, 7)
                                  .Field("KOD", 'C', 10)
                                  .Field("DAT", 'D', 8)
                                  .Field("ISDEL", 'L', 1)
                                  .Record({"4601", "20240115", "T"})
                                  .Record({"4602", "20240116", "F"}, true)
                                  .Bytes();
    ASSERT_EQ(Load(access, bytes), std::nullopt);

    const TDBFStructure& s = access.Structure();
    EXPECT_EQ(s.Year, 110);
    EXPECT_EQ(s.Month, 3);
    EXPECT_EQ(s.Day, 7);
    EXPECT_EQ(s.HeaderRecordCount, 2);
    EXPECT_EQ(s.HeaderSize, 32 + 3 * 32 + 1);
    // One flag byte plus the widths: 1 + 10 + 8 + 1 = 20. The same sum gives the offsets checked
    // below: KOD starts at 1, DAT at 1 + 10 = 11, ISDEL at 11 + 8 = 19.
    EXPECT_EQ(s.RecordSize, 20);
    EXPECT_EQ(s.FieldCount, 3);
    EXPECT_TRUE(s.StructText.empty());
    // The structure points at the access object's own rows and fields and does not hold copies, so
    // these pointers are only good while that object lives.
    EXPECT_EQ(s.Records, &access.Records());
    EXPECT_EQ(s.Fields, &access.Fields());

    const TDBFFieldList& f = access.Fields();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].Name, "KOD");
    EXPECT_EQ(f[0].FieldType, ftString);
    EXPECT_EQ(f[0].Offset, 1);
    EXPECT_EQ(f[1].FieldType, ftDate);
    EXPECT_EQ(f[1].Offset, 11);
    EXPECT_EQ(f[2].FieldType, ftBoolean);
    EXPECT_EQ(f[2].Offset, 19);
    EXPECT_EQ(f[2].Width, 1);

    const TRecordStore& r = access.Records();
    ASSERT_EQ(r.Count(), 2u);
    // Text is the whole raw record: the flag, a space or '*' for a deleted row, then the values
    // padded to their field widths. Deleted rows are stored like the others and counted.
    EXPECT_EQ(r.Text(0), " 4601      20240115T");
    EXPECT_EQ(r.Text(1), "*4602      20240116F");
    EXPECT_EQ(r.RecordNumber(0), 0); // the table numbers the rows
}

TEST(DBFAccess, VersionByteSelectsFormAndFlags)
{
    struct Case {
        std::uint8_t byte;
        bool accepted;
        std::uint8_t version;
        bool shortForm, hasMemo, dbase4Memo;
    };
    // The accepted range is tested at both ends: 2 is refused and 0x03 accepted, 0xF5 (245)
    // accepted and 246 refused. Only 0x03 and 0x83 give the short form. In the accepted rows
    // HasMemo goes with bit 7, and Dbase4Memo with bit 3, except that 0x83 sets it without that
    // bit. Example: 0x8B has both bits and low bits 3, giving version 4 with both flags.
    const Case cases[] = {
        {2, false, 0, false, false, false},   {246, false, 0, false, false, false},
        {0, false, 0, false, false, false},   {255, false, 0, false, false, false},
        {0x03, true, 3, true, false, false},  {0x83, true, 3, true, true, true},
        {0x04, true, 5, false, false, false}, {0x30, true, 5, false, false, false},
        {0x8B, true, 4, false, true, true},   {0xF5, true, 5, false, true, false},
        {0x0B, true, 4, false, false, true},  {0x13, true, 4, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        TDBFAccess access;
        const auto error = Load(access, TwoFields().Version(c.byte).Record({"1", "2"}).Bytes());
        if (!c.accepted) {
            EXPECT_EQ(error, "Incorrect DBF file");
            continue;
        }
        ASSERT_EQ(error, std::nullopt);
        EXPECT_EQ(access.Structure().Version, c.version);
        EXPECT_EQ(access.ShortForm(), c.shortForm);
        EXPECT_EQ(access.Structure().HasMemo, c.hasMemo);
        EXPECT_EQ(access.Structure().Dbase4Memo, c.dbase4Memo);
        EXPECT_EQ(access.Records().Count(), 1u);
    }
}

TEST(DBFAccess, DbaseFourHeaderBytesAreReadOnlyInThatForm)
{
    struct Case {
        std::uint8_t language;
        std::uint16_t codePage;
    };
    // Language bytes mapped to code pages, followed by three with no mapping, which must give 0
    // and not an error. 202 lies just past the last mapped value, 201.
    const Case cases[] = {{1, 437},   {2, 850},    {3, 1252},   {100, 852}, {101, 866}, {102, 865},
                          {104, 895}, {200, 1250}, {201, 1251}, {0, 0},     {0x57, 0},  {202, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        TDbfWriter writer
            = TwoFields().HeaderByte(14, 1).HeaderByte(15, 1).HeaderByte(28, 1).HeaderByte(
                29, c.language);

        TDBFAccess four;
        ASSERT_EQ(Load(four, writer.Version(0x04).Bytes()), std::nullopt);
        EXPECT_EQ(four.Structure().CodePage, c.codePage);
        EXPECT_TRUE(four.Structure().PendingTransaction);
        EXPECT_TRUE(four.Structure().Encrypted);
        EXPECT_TRUE(four.Structure().HasMdx);

        // The same writer with only the version byte changed. The four header bytes are still in
        // the file, so zeros and false here prove that the short form ignores them.
        TDBFAccess three;
        ASSERT_EQ(Load(three, writer.Version(0x03).Bytes()), std::nullopt);
        EXPECT_EQ(three.Structure().CodePage, 0);
        EXPECT_FALSE(three.Structure().PendingTransaction);
        EXPECT_FALSE(three.Structure().Encrypted);
        EXPECT_FALSE(three.Structure().HasMdx);
    }
    // Only the value 1 sets a flag.
    TDBFAccess access;
    // Version 4 matters here: in the short form both flags would be false whatever the bytes held,
    // and the check would prove nothing.
    ASSERT_EQ(Load(access, TwoFields().Version(4).HeaderByte(14, 2).HeaderByte(28, 0xFF).Bytes()),
              std::nullopt);
    EXPECT_FALSE(access.Structure().PendingTransaction);
    EXPECT_FALSE(access.Structure().HasMdx);
}

TEST(DBFAccess, FieldCountFollowsHeaderLength)
{
    struct Case {
        std::uint16_t headerLength;
        std::optional<std::string> error;
        std::uint16_t fieldCount;
    };
    // The counts agree with (length - 1) / 32 - 1 kept in 16 unsigned bits. For 64 that is 63 / 32
    // - 1 = 0, for 65 it is 64 / 32 - 1 = 1. Below 33 the result is -1, which wraps to 65535 and
    // is then refused by the field limit.
    const Case cases[] = {
        {33, std::nullopt, 0},
        {64, std::nullopt, 0},
        {65, std::nullopt, 1},
        {97, std::nullopt, 2},
        {0, "Access out of range", 65535},
        {1, "Access out of range", 65535},
        {32, "Access out of range", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerLength);
        // Two descriptors are always present and the records start after them; only the
        // stored header length varies.
        TDbfWriter writer = TwoFields().HeaderLength(c.headerLength).RecordCount(0);
        TDBFAccess access;
        EXPECT_EQ(Load(access, writer.Bytes()), c.error);
        // Checked for refused files too: the count is stored before the limit is applied, so the
        // wrapped value can be seen after the failure.
        EXPECT_EQ(access.Structure().FieldCount, c.fieldCount);
        if (!c.error) {
            EXPECT_EQ(access.Fields().size(), c.fieldCount);
        }
    }
}

TEST(DBFAccess, FileMustHoldTheAnnouncedRecords)
{
    // 97-byte header (two fields), 10 records of 50 bytes announced: 597 bytes needed.
    TDbfWriter writer = TDbfWriter().Field("A", 'C', 20).Field("B", 'C', 29).EndByte(false);
    for (int i = 0; i < 10; ++i)
        writer.Record({"a" + std::to_string(i), "b"});
    std::string bytes = writer.Bytes();
    ASSERT_EQ(bytes.size(), 597u);

    TDBFAccess access;
    EXPECT_EQ(Load(access, bytes), std::nullopt);
    EXPECT_EQ(access.Records().Count(), 10u);

    // At 596 bytes the file is one short. The same access object is used again, so the zero counts
    // also show that the ten rows loaded before have been dropped.
    bytes.pop_back();
    EXPECT_EQ(Load(access, bytes), "Incorrect DBF file");
    EXPECT_EQ(access.Records().Count(), 0u);
    EXPECT_EQ(access.Fields().size(), 0u); // the size check comes before the descriptors
}

TEST(DBFAccess, LimitsOnCountRecordLengthAndFields)
{
    struct Case {
        const char* what;
        TDbfWriter writer;
        std::optional<std::string> error;
    };
    // A file with 128 fields is built once and copied, so the accepted and the refused case differ
    // by a single descriptor.
    TDbfWriter fields128, fields129;
    for (int i = 0; i < 128; ++i)
        fields128.Field("F" + std::to_string(i), 'C', 1);
    fields129 = fields128;
    fields129.Field("F128", 'C', 1);

    // Each limit is tried at its last accepted value and one beyond. A count of 1e9 passes the
    // count limit and only then fails on the zero record length, which is why its message differs.
    // The length 4000 loads although the two fields cover just 24 bytes, so the stored length need
    // not match the sum of the widths. A negative count loads because the rows are not taken from
    // that number.
    const Case cases[] = {
        // With a record length of 0 the size check cannot refuse any count.
        {"count above 1e9", TwoFields().RecordLength(0).RecordCount(1000000001),
         "Access out of range"},
        {"count 1e9", TwoFields().RecordLength(0).RecordCount(1000000000), "Wrong record size"},
        {"record length 4001", TwoFields().RecordLength(4001).RecordCount(0),
         "Access out of range"},
        {"record length 4000", TwoFields().RecordLength(4000).RecordCount(0), std::nullopt},
        {"129 fields", fields129, "Access out of range"},
        {"128 fields", fields128, std::nullopt},
        {"negative count", TwoFields().Record({"1", "2"}).RecordCount(-5), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDBFAccess access;
        EXPECT_EQ(Load(access, c.writer.Bytes()), c.error);
    }
}

TEST(DBFAccess, RowsComeFromFileLengthNotHeaderCount)
{
    // The header announces 2 records while 5 are written. A larger file is accepted, and the
    // stored number stays visible as HeaderRecordCount without limiting the rows.
    TDbfWriter writer = TwoFields().RecordCount(2);
    for (int i = 0; i < 5; ++i)
        writer.Record({std::to_string(i), "1.5"});

    TDBFAccess access;
    // End byte plus a cut-off record: a tail of RecordSize - 1 bytes.
    const std::string tail(writer.DefaultRecordLength() - 2u, 'x');
    ASSERT_EQ(Load(access, writer.Tail(tail).Bytes()), std::nullopt);
    ASSERT_EQ(access.Records().Count(), 5u);
    EXPECT_EQ(access.Records().Text(4).substr(0, 3), " 4 ");
    EXPECT_EQ(access.Structure().HeaderRecordCount, 2);

    // One more tail byte completes a sixth record, 0x1A and all.
    ASSERT_EQ(Load(access, writer.Tail(tail + "y").Bytes()), std::nullopt);
    ASSERT_EQ(access.Records().Count(), 6u);
    EXPECT_EQ(access.Records().Text(5).front(), '\x1A');
}

TEST(DBFAccess, FilesWithoutFieldsHoldOneByteRows)
{
    struct Case {
        const char* what;
        TDbfWriter writer;
        std::uint8_t version;
        bool dbase4Memo;
        std::vector<std::string> rows;
    };
    // With a record length of 1 each byte after the header is a row, so a stray end byte would
    // show up as one. That is why the first case leaves it out and the second expects it in the
    // rows. The second case also shows that a load does not depend on the header terminator being
    // present.
    const Case cases[] = {
        // Header length 33, record length 1: only the deletion flags, no end byte.
        {"no descriptors",
         TDbfWriter().RawRecord(" ").RawRecord(" ").EndByte(false),
         3,
         false,
         {" ", " "}},
        // Version byte 0x0D and a zero byte where the terminator goes; the end byte then
        // fills a whole record.
        {"no terminator, end byte as a record",
         TDbfWriter().Version(0x0D).Terminator(false).HeaderPadding(1).RawRecord(" "),
         5,
         true,
         {" ", "\x1A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDBFAccess access;
        ASSERT_EQ(Load(access, c.writer.Bytes()), std::nullopt);
        EXPECT_EQ(access.Structure().HeaderSize, 33);
        EXPECT_EQ(access.Structure().RecordSize, 1);
        EXPECT_EQ(access.Structure().FieldCount, 0);
        EXPECT_TRUE(access.Fields().empty());
        EXPECT_EQ(access.Structure().Version, c.version);
        EXPECT_EQ(access.Structure().Dbase4Memo, c.dbase4Memo);
        EXPECT_FALSE(access.Structure().HasMemo);
        ASSERT_EQ(access.Records().Count(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(access.Records().Text(i), c.rows[i]);
    }
}

TEST(DBFAccess, FieldNameIsAtMostTenCharactersUpToTheFirstNul)
{
    TDBFAccess access;
    // The first name has 11 characters and loses its last one. The patch goes to offset 64 + 3:
    // the second descriptor starts at 32 + 32 = 64, its bytes 0 to 2 hold 'A', 'B' and NUL, so the
    // 'Z' sits right behind the NUL and must not reach the name. An empty name is accepted.
    const std::string bytes = TDbfWriter()
                                  .Field("DRAINAGE910", 'C', 5)
                                  .Field("AB", 'C', 5)
                                  .PatchByte(64 + 3, 'Z') // after the NUL that ends "AB"
                                  .Field("", 'C', 5)
                                  .Bytes();
    ASSERT_EQ(Load(access, bytes), std::nullopt);
    EXPECT_EQ(access.Fields()[0].Name, "DRAINAGE91");
    EXPECT_EQ(access.Fields()[1].Name, "AB");
    EXPECT_EQ(access.Fields()[2].Name, "");
}

TEST(DBFAccess, TypeLetterAndWidthRules)
{
    struct Case {
        char letter;
        int width, decimals;
        TFieldType type; // when accepted
        std::optional<std::string> error;
    };
    const std::optional<std::string> ok;
    const std::string range = "Access out of range";
    // Both numeric letters allow a width up to 30 and at most width - 2 decimals, so 30 with 28
    // passes and 10 with 9 does not. 'N' without decimals becomes an integer and may be 1 wide;
    // 'F' stays a float and needs at least 2. The other known letters take no decimals, and apart
    // from 'C' they have one fixed width. Letters are case-sensitive, and an unknown one is
    // reported with the field's name.
    const Case cases[] = {
        {'C', 10, 0, ftString, ok},
        {'C', 0, 0, ftString, ok},
        {'C', 255, 0, ftString, ok},
        {'C', 10, 1, ftUnknown, range},
        {'N', 10, 2, ftFloat, ok},
        {'N', 10, 0, ftInteger, ok},
        {'N', 30, 0, ftInteger, ok},
        {'N', 30, 28, ftFloat, ok},
        {'N', 31, 0, ftUnknown, range},
        {'N', 10, 9, ftUnknown, range},
        {'N', 1, 0, ftInteger, ok},
        {'F', 1, 0, ftUnknown, range},
        {'F', 2, 0, ftFloat, ok},
        {'F', 30, 28, ftFloat, ok},
        {'F', 31, 2, ftUnknown, range},
        {'F', 10, 9, ftUnknown, range},
        {'D', 8, 0, ftDate, ok},
        {'D', 6, 0, ftUnknown, range},
        {'D', 8, 1, ftUnknown, range},
        {'L', 1, 0, ftBoolean, ok},
        {'L', 2, 0, ftUnknown, range},
        {'M', 10, 0, ftMemo, ok},
        {'M', 4, 0, ftUnknown, range},
        {'B', 10, 0, ftBlob, ok},
        {'B', 10, 1, ftUnknown, range},
        {'O', 10, 0, ftDBaseOle, ok},
        {'O', 8, 0, ftUnknown, range},
        {'G', 10, 0, ftUnknown, "Wrong field definition - FLD: 0"},
        {'I', 4, 0, ftUnknown, "Wrong field definition - FLD: 0"},
        {'T', 8, 0, ftUnknown, "Wrong field definition - FLD: 0"},
        {'Y', 8, 4, ftUnknown, "Wrong field definition - FLD: 0"},
        {'c', 10, 0, ftUnknown, "Wrong field definition - FLD: 0"},
        {'n', 10, 0, ftUnknown, "Wrong field definition - FLD: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.width) + "."
                     + std::to_string(c.decimals));
        TDBFAccess access;
        EXPECT_EQ(Load(access, TDbfWriter().Field("FLD", c.letter, c.width, c.decimals).Bytes()),
                  c.error);
        if (!c.error) {
            ASSERT_EQ(access.Fields().size(), 1u);
            EXPECT_EQ(access.Fields()[0].FieldType, c.type);
            EXPECT_EQ(access.Fields()[0].Width, c.width);
            EXPECT_EQ(access.Fields()[0].Decimals, c.decimals);
        } else {
            // The only descriptor was refused, so nothing may be left in the list: a field is
            // added only once it has passed its checks.
            EXPECT_TRUE(access.Fields().empty());
        }
    }
}

TEST(DBFAccess, FieldFlagComesFromTheFormsOwnByte)
{
    // The first descriptor starts at offset 32, so the patches hit its bytes 23 and 31. The short
    // form reads byte 23 and ignores 31, while the version 4 file reads byte 31.
    const std::string three = TDbfWriter().Field("A", 'C', 1).PatchByte(32 + 23, 1).Bytes();
    const std::string threeOther = TDbfWriter().Field("A", 'C', 1).PatchByte(32 + 31, 1).Bytes();
    const std::string four
        = TDbfWriter().Version(4).Field("A", 'C', 1).PatchByte(32 + 31, 1).Bytes();
    TDBFAccess access;
    ASSERT_EQ(Load(access, three), std::nullopt);
    EXPECT_TRUE(access.Fields()[0].FieldFlag);
    ASSERT_EQ(Load(access, threeOther), std::nullopt);
    EXPECT_FALSE(access.Fields()[0].FieldFlag);
    ASSERT_EQ(Load(access, four), std::nullopt);
    EXPECT_TRUE(access.Fields()[0].FieldFlag);
}

TEST(DBFAccess, NulInARecordReadsAsSpace)
{
    TDBFAccess access;
    // The explicit length of 6 is needed because the text starts with a NUL and would otherwise be
    // cut to nothing. The first byte is the deletion flag, so a NUL there reads as a space too,
    // and the row does not count as marked deleted.
    const std::string record("\0AB\0\0C", 6);
    ASSERT_EQ(
        Load(access, TDbfWriter().Field("A", 'C', 5).RawRecord(record).RawRecord(" xyzzy").Bytes()),
        std::nullopt);
    ASSERT_EQ(access.Records().Count(), 2u);
    EXPECT_EQ(access.Records().Text(0), " AB  C");
    EXPECT_EQ(access.Records().Text(1), " xyzzy");
}

TEST(DBFAccess, RecordSizeZeroFailsAfterTheDescriptors)
{
    TDBFAccess access;
    // A length of 0 makes the announced records take no room, so the size check passes and the
    // descriptors are read. The failure comes after that, which leaves both fields in place but no
    // rows.
    EXPECT_EQ(Load(access, TwoFields().RecordLength(0).Bytes()), "Wrong record size");
    EXPECT_EQ(access.Fields().size(), 2u);
    EXPECT_EQ(access.Structure().FieldCount, 2);
    EXPECT_EQ(access.Records().Count(), 0u);
}

TEST(DBFAccess, WhatStaysSetAfterAFailure)
{
    TDBFAccess access;
    // A good table first, so that the object holds a header, fields and a row that the failing
    // load has to replace or clear.
    ASSERT_EQ(Load(access, TwoFields().Date(99, 12, 31).Record({"1", "2"}).Bytes()), std::nullopt);
    ASSERT_EQ(access.Records().Count(), 1u);

    // Second descriptor broken: the header of the new file, its first field, no rows.
    const std::string broken = TDbfWriter()
                                   .Version(0x8B)
                                   .Date(5, 6, 7)
                                   .Field("FIRST", 'C', 4)
                                   .Field("SECOND", 'D', 6)
                                   .Field("THIRD", 'C', 4)
                                   .Record({"a", "b", "c"})
                                   .Bytes();
    // SECOND is a date of width 6, which is refused. Reading stops there: FieldCount already says
    // 3 from the header, but the list holds only FIRST, and THIRD is not reached.
    EXPECT_EQ(Load(access, broken), "Access out of range");
    EXPECT_EQ(access.Structure().Version, 4);
    EXPECT_EQ(access.Structure().Year, 5);
    EXPECT_EQ(access.Structure().FieldCount, 3);
    ASSERT_EQ(access.Fields().size(), 1u);
    EXPECT_EQ(access.Fields()[0].Name, "FIRST");
    EXPECT_EQ(access.Records().Count(), 0u);
    EXPECT_FALSE(access.ShortForm());

    // A refused version byte ends the load before the header is read: the structure keeps
    // the previous header, fields and rows are gone.
    EXPECT_EQ(Load(access, std::string("\x02", 1) + broken.substr(1)), "Incorrect DBF file");
    EXPECT_EQ(access.Structure().Year, 5);
    EXPECT_TRUE(access.Fields().empty());

    // The next load starts from scratch.
    ASSERT_EQ(Load(access, TwoFields().Record({"1", "2"}).Record({"3", "4"}).Bytes()),
              std::nullopt);
    EXPECT_EQ(access.Fields().size(), 2u);
    EXPECT_EQ(access.Records().Count(), 2u);
    EXPECT_TRUE(access.ShortForm());
}

TEST(DBFAccess, ShortOrEmptyInputIsRefusedWithoutOldHeaderBytes)
{
    TDBFAccess access;
    EXPECT_EQ(Load(access, ""), "Incorrect DBF file");
    // A good file first, so that a stale header image would announce 97 + 50 bytes.
    ASSERT_EQ(Load(access, TwoFields().Record({"1", "2"}).Bytes()), std::nullopt);
    // One version byte: the missing header bytes read as 0, so the header length is 0 and
    // the field count 65535.
    EXPECT_EQ(Load(access, "\x03"), "Access out of range");
    EXPECT_EQ(access.Structure().HeaderSize, 0);
    EXPECT_EQ(access.Structure().RecordSize, 0);
}

TEST(DBFAccess, StreamMayBePositionedAnywhere)
{
    const std::string bytes = TwoFields().Record({"1", "2"}).Bytes();
    TByteStream stream(bytes.data(), bytes.size());
    // LoadTable has to go back to the start by itself; reading on from the end would find no
    // bytes. The stream overload is called directly because Load makes its own stream.
    stream.Seek(0, TSeekOrigin::soEnd);
    TDBFAccess access;
    access.LoadTable(stream);
    EXPECT_EQ(access.Records().Count(), 1u);
}

TEST(DBFAccess, FileBytesBecomeTheStoreWithoutACopy)
{
    const std::string bytes
        = TwoFields().Record({"1", "2"}).RawRecord(std::string(24, '\0')).Bytes();
    std::unique_ptr<char[]> block(new char[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    // The address is noted before ownership moves on. Moving a unique_ptr leaves its block where
    // it is, so the first row must lie at this address plus the 97 header bytes; a copy would have
    // another address.
    const char* const where = block.get();
    TDBFAccess access;
    access.LoadTable(TFileBytes(std::move(block), bytes.size()));
    ASSERT_EQ(access.Records().Count(), 2u);
    EXPECT_EQ(access.Records().Data(0), where + access.Structure().HeaderSize);
    // The NULs of the second row read as spaces here as well, although the caller's block is used
    // as it is and not copied.
    EXPECT_EQ(access.Records().Text(1), std::string(24, ' '));
}

TEST(DBFAccess, ErrorTextTable)
{
    EXPECT_STREQ(DBFErrorText(0), "OK");
    EXPECT_STREQ(DBFErrorText(1), "Incorrect DBF file");
    EXPECT_STREQ(DBFErrorText(2), "Access out of range");
    EXPECT_STREQ(DBFErrorText(3), "Wrong field definition");
    EXPECT_STREQ(DBFErrorText(4), "Invalid value");
    EXPECT_STREQ(DBFErrorText(5), "File not open");
    // Codes outside 0 to 5 give an empty string and not a null pointer, since EXPECT_STREQ tells
    // the two apart.
    EXPECT_STREQ(DBFErrorText(6), "");
    EXPECT_STREQ(DBFErrorText(-1), "");
}

TEST(DBFAccess, FullYearPivot)
{
    struct Case {
        int stored;
        int year;
    };
    // Up to 50 the stored byte is added to 2000, above that to 1900. So 50 gives 2050 and 51 gives
    // 1951, while 100 gives 1900 + 100 = 2000 and 255 gives 2155.
    const Case cases[] = {
        {0, 2000}, {1, 2001}, {50, 2050}, {51, 1951}, {99, 1999}, {100, 2000}, {255, 2155},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TDBFStructure s;
        s.Year = static_cast<std::uint8_t>(c.stored);
        EXPECT_EQ(s.FullYear(), c.year);
    }
}

TEST(DBFAccess, CorpusFiles)
{
    // The sample files may be absent on a machine. The test is then skipped with the reason, not
    // failed.
    if (const std::string missing = test::CorpusMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    struct Case {
        const char* file;
        std::size_t rows;
        std::uint16_t fields;
        std::uint8_t version;
        const char* someField; // name of the field at index `fieldIndex`
        std::size_t fieldIndex;
    };
    const Case cases[] = {
        {"sids.dbf", 100, 14, 3, "CNTY_ID", 3},    // 0x1A end byte ignored
        {"eire.dbf", 26, 10, 3, "towns", 1},       // no end byte, lower-case names
        {"world.dbf", 177, 10, 3, "gdpPercap", 9}, // overflow "*" in numbers: text kept
        {"storms_xyz.dbf", 71, 0, 3, nullptr, 0},  // no fields, one-byte rows
        {"watershed-11chars.dbf", 33, 5, 3, "DRAINAGE91", 2},
        {"empty.dbf", 2, 0, 5, nullptr, 0}, // 0x1A byte is a whole record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TByteStream stream(ReadWholeFile((test::CorpusDir() / c.file).string()));
        TDBFAccess access;
        ASSERT_NO_THROW(access.LoadTable(stream));
        EXPECT_EQ(access.Records().Count(), c.rows);
        EXPECT_EQ(access.Structure().FieldCount, c.fields);
        EXPECT_EQ(access.Fields().size(), c.fields);
        EXPECT_EQ(access.Structure().Version, c.version);
        // The files without fields carry a null name here, and indexing their empty field list
        // would be out of bounds.
        if (c.someField) {
            EXPECT_EQ(access.Fields()[c.fieldIndex].Name, c.someField);
        }
        // Each row must be exactly one record long, so a partial record at the end of a file
        // cannot slip in as a row.
        for (std::size_t i = 0; i < access.Records().Count(); ++i)
            ASSERT_EQ(access.Records().Text(i).size(), access.Structure().RecordSize);
    }

    TByteStream stream(ReadWholeFile((test::CorpusDir() / "storms_xyz.dbf").string()));
    TDBFAccess storms;
    storms.LoadTable(stream);
    EXPECT_EQ(storms.Structure().Year, 224); // stored as is; the table turns it into a year

    TByteStream emptyStream(ReadWholeFile((test::CorpusDir() / "empty.dbf").string()));
    TDBFAccess empty;
    empty.LoadTable(emptyStream);
    EXPECT_TRUE(empty.Structure().Dbase4Memo); // version byte 0x0D has bit 3 set
    EXPECT_FALSE(empty.Structure().HasMemo);
    EXPECT_EQ(empty.Records().Text(1), "\x1A");
}

/*
 * Checks reads from a block of memory, by offset through a view and in sequence through a stream.
 * A view throws on any read past its end, while a stream's Read delivers what is left and its
 * ReadBuffer throws. A stream made from a pointer only looks at the bytes; one made from a
 * TFileBytes owns them, and moving it or releasing its bytes leaves it empty.
 */
#include "platform/ByteStream.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace parivox;

TEST(ByteView, LittleEndianReadsAreBoundsChecked)
{
    // The first four bytes all differ, so a wrong byte order shows; the last four are 0xFFFFFFFE,
    // which is -2 when signed.
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF};
    const TByteView view(bytes, sizeof bytes);
    EXPECT_EQ(view.U8(4), 0xFE);
    EXPECT_EQ(view.U16(0), 0x0201);
    EXPECT_EQ(view.U32(0), 0x04030201u);
    EXPECT_EQ(view.I32(4), -2);
    EXPECT_EQ(view.Bytes(1, 2), "\x02\x03");
    // Offset 8 is the end itself: an empty read there is in range, while one byte there is not.
    EXPECT_EQ(view.Bytes(8, 0), "");

    try {
        view.U32(6);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Read of 4 bytes at offset 6 beyond the end of a 8-byte block");
    }
    EXPECT_THROW(view.U8(8), Exception);
    // 1 + SIZE_MAX wraps to 0, so a check that simply adds offset and size would let this through.
    EXPECT_THROW(view.Bytes(1, SIZE_MAX), Exception); // no wrap-around
    EXPECT_THROW(TByteView().U8(0), Exception);
}

TEST(ByteStream, ReadsSeeksAndStopsAtTheEnd)
{
    const std::string bytes = "0123456789";
    TByteStream stream(bytes.data(), bytes.size());
    EXPECT_EQ(stream.Size(), 10);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_EQ(stream.Seek(-2, TSeekOrigin::soEnd), 8);
    EXPECT_EQ(stream.Read(buffer, 8), 2u); // fewer at the end
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(stream.Seek(5, TSeekOrigin::soCurrent), 15); // past the end is allowed
    EXPECT_EQ(stream.Read(buffer, 8), 0u);                 // and delivers nothing
    EXPECT_EQ(stream.ReadView(3), "");
    EXPECT_THROW(stream.Seek(-1), Exception);
    // The refused seek left the position where it was.
    EXPECT_EQ(stream.Position(), 15);

    stream.Seek(7);
    EXPECT_EQ(stream.ReadView(100), "789");
    stream.Seek(8);
    EXPECT_THROW(stream.ReadBuffer(buffer, 3), Exception);
}

TEST(ByteStream, OwnsFileBytesAndHandsThemOver)
{
    std::unique_ptr<char[]> block(new char[3]);
    std::memcpy(block.get(), "abc", 3);
    // Kept before the block is given away: finding the same address after each handover shows that
    // the bytes were not copied.
    const char* const where = block.get();
    TByteStream stream(TFileBytes(std::move(block), 3));
    EXPECT_TRUE(stream.OwnsBytes());
    EXPECT_EQ(stream.View().Bytes(0, 3), "abc");

    TByteStream moved = std::move(stream);
    EXPECT_EQ(stream.Size(), 0); // NOLINT(bugprone-use-after-move): the state is the point
    EXPECT_EQ(moved.View().Data(), reinterpret_cast<const unsigned char*>(where));

    TFileBytes bytes = moved.ReleaseBytes();
    EXPECT_EQ(bytes.Data(), where);
    EXPECT_EQ(bytes.Size(), 3u);
    EXPECT_EQ(moved.Size(), 0);
    EXPECT_FALSE(moved.OwnsBytes());

    const std::string text = "xyz";
    TByteStream viewing(text.data(), text.size());
    EXPECT_FALSE(viewing.OwnsBytes());
    EXPECT_EQ(viewing.ReleaseBytes().Data(), nullptr);
}

// Inputs that once broke the reader, kept as small files and replayed: each must load or be
// refused with the engine's own exception.

#include "dbf/DBFAccess.h"

#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace parivox;

TEST(DBFAccessCrashes, EveryKeptInputLoadsOrIsRefused)
{
    const std::filesystem::path folder = std::filesystem::path(PARIVOX_SOURCE_DIR) / "tests/dbf/crashes";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dbf")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        TByteStream stream(ReadWholeFile(entry.path().string()));
        TDBFAccess access;
        try {
            access.LoadTable(stream);
        } catch (const Exception&) {
        }
        ++replayed;
    }
    RecordProperty("replayed", replayed);
}

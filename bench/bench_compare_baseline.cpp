// The least a comparison has to do, written directly against the file format, as the yard
// stick for `parivox compare`: read each file whole, walk its records, skip deleted ones,
// fold and hash KOD and NAME, count barcodes that carry more than one name.
//
//   baseline_compare FILE...   prints "rows R barcodes B differing D"

#include "bench/ChildRun.h"
#include "platform/AnsiText.h"
#include "platform/CodePage.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace {

// FirstName is the hash of the first name seen for a barcode. Comparing later names with it alone
// is enough: if any two differ, at least one differs from the first.
struct TEntry {
    std::uint64_t FirstName;
    bool Differ;
};

// is_transparent, together with equal_to<> in the map, lets find take a string_view, so a
// std::string is built only for a new barcode and not for each row.
struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept
    {
        return std::hash<std::string_view>{}(s);
    }
};

std::uint16_t U16(const char* p)
{
    // The unsigned casts stop bytes of 128 or more from being sign-extended; 0x61 0x01 gives
    // 0x0161 = 353.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0])
                                      | (static_cast<unsigned char>(p[1]) << 8));
}

} // namespace

int main(int argc, char** argv)
{
    // OEM byte -> folded ANSI byte, one table.
    std::array<char, 256> fold{};
    // Conversion comes before lowering, because AnsiLowerChar works on ANSI bytes. Folding a row
    // then costs one lookup per byte.
    for (int c = 0; c < 256; ++c) {
        char b = static_cast<char>(c);
        parivox::OemToCharBuff(&b, &b, 1);
        fold[static_cast<std::size_t>(c)]
            = static_cast<char>(parivox::AnsiLowerChar(static_cast<unsigned char>(b)));
    }
    std::unordered_map<std::string, TEntry, THash, std::equal_to<>> index;
    long long rows = 0;
    // A descriptor holds the width in one byte, so a field has at most 255 bytes and fits.
    char kod[256], name[256];
    std::vector<char> file;
    {
        for (int a = 1; a < argc; ++a) {
            if (!parivox::bench::ReadFileDirectly(argv[a], file)) {
                std::fprintf(stderr, "baseline_compare: cannot read %s\n", argv[a]);
                return 2;
            }
            const char* data = file.data();
            if (file.size() < 32)
                continue;
            const std::size_t headerSize = U16(data + 8), recordSize = U16(data + 10);
            // Offsets add up from 1, past the deletion flag: after a first field 13 wide, the next
            // starts at 14.
            std::size_t kodOffset = 0, kodWidth = 0, nameOffset = 0, nameWidth = 0, offset = 1;
            for (std::size_t d = 32; d + 32 <= headerSize && data[d] != 0x0D; d += 32) {
                const std::size_t width = static_cast<unsigned char>(data[d + 16]);
                if (strncasecmp(data + d, "KOD", 11) == 0)
                    kodOffset = offset, kodWidth = width;
                else if (strncasecmp(data + d, "NAME", 11) == 0)
                    nameOffset = offset, nameWidth = width;
                offset += width;
            }
            // A record size of 0 would never advance r. A last record that is cut short is not
            // counted.
            for (std::size_t r = headerSize; recordSize > 0 && r + recordSize <= file.size();
                 r += recordSize) {
                const char* rec = data + r;
                if (rec[0] == '*')
                    continue;
                ++rows;
                std::size_t kn = kodWidth, nn = nameWidth;
                // Drops trailing blanks and control bytes, so that padding does not make barcodes
                // or names differ; leading blanks stay.
                while (kn > 0 && static_cast<unsigned char>(rec[kodOffset + kn - 1]) <= 32)
                    --kn;
                while (nn > 0 && static_cast<unsigned char>(rec[nameOffset + nn - 1]) <= 32)
                    --nn;
                for (std::size_t i = 0; i < kn; ++i)
                    kod[i] = fold[static_cast<unsigned char>(rec[kodOffset + i])];
                for (std::size_t i = 0; i < nn; ++i)
                    name[i] = fold[static_cast<unsigned char>(rec[nameOffset + i])];
                const std::uint64_t nameHash
                    = std::hash<std::string_view>{}(std::string_view(name, nn));
                const std::string_view key(kod, kn);
                auto it = index.find(key);
                if (it == index.end())
                    index.emplace(std::string(key), TEntry{nameHash, false});
                else if (it->second.FirstName != nameHash)
                    it->second.Differ = true;
            }
        }
    }
    long long differing = 0;
    for (const auto& [key, entry] : index)
        differing += entry.Differ ? 1 : 0;
    // bench_compare searches this line for "differing " and reads the number after it, so the
    // wording must stay.
    std::printf("rows %lld barcodes %zu differing %lld\n", rows, index.size(), differing);
    return 0;
}

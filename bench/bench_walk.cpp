// Walking a large table the way the comparison does, next to a minimal native loop over the
// same bytes.
//
//   bench_walk [--rows N] [--file PATH] [--keep]
//
// Generates a goods export of N rows (1,000,000 by default; 160-byte records with the fields
// KOD C13, CATEGORY C40, NAME C60, ISDEL N1, ISMAIN N1, KEYNUMBER N10, PRICE N10.2,
// UPDATED D8, UNIT C16, OEM Cyrillic texts, one row in 50 flagged deleted), then prints the
// best of five runs (two passes each for the walk and the native loop), in CPU time of the
// thread:
//   load      OpenDataset: the whole-file read, the record store, numbering, the fields
//   walk      MoveNext until AtEnd, reading per row RecordNumber, KOD, CATEGORY and NAME as
//             text (ReadText into reused buffers) and ISDEL, ISMAIN as integers
//   native    the same work done by hand on the file's bytes in memory: skip deleted
//             records, copy the three texts with the OEM conversion, parse the two numbers
// and the heap allocations made during the walk (counted by this binary's operator new),
// which must be zero. The exit status is 1 when the walk allocated.

#include "bench/DbfLayout.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/FileRead.h"
#include "platform/Regional.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

// Counting every allocation of this process; the walk is measured between two readings.
namespace {
std::uint64_t AllocationCount = 0;
}

void* operator new(std::size_t size)
{
    ++AllocationCount;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace parivox;

namespace {

constexpr bench::TDbfFieldLayout Fields[] = {
    {"KOD", 'C', 13, 0},   {"CATEGORY", 'C', 40, 0}, {"NAME", 'C', 60, 0},
    {"ISDEL", 'N', 1, 0},  {"ISMAIN", 'N', 1, 0},    {"KEYNUMBER", 'N', 10, 0},
    {"PRICE", 'N', 10, 2}, {"UPDATED", 'D', 8, 0},   {"UNIT", 'C', 16, 0},
};
const std::size_t HeaderLength = bench::DbfHeaderLength(Fields);

std::size_t RecordLength()
{
    return bench::DbfRecordLength(Fields);
}

void Generate(const std::string& path, std::uint32_t rows)
{
    const std::string header = bench::DbfHeader(Fields, rows);

    auto oem = [](const char* utf8) { return AnsiToOem(Utf8ToAnsi(utf8)); };
    const std::vector<std::string> categories
        = {oem("Молочные продукты"), oem("Напитки безалкогольные"), oem("Табачные изделия"),
           oem("Автохимия и масла"), oem("Кондитерские изделия")};
    const std::vector<std::string> goods
        = {oem("Молоко пастеризованное 3,2%"), oem("Вода минеральная газ."),
           oem("Сигареты с фильтром"),         oem("Масло моторное 5W-40"),
           oem("Шоколад молочный с орехами"),  oem("Кефир 1% 900 г")};
    const std::string unit = oem("шт.");

    std::ofstream out(path, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::string record(RecordLength(), ' ');
    std::vector<std::size_t> offsets;
    std::size_t offset = 1;
    for (const bench::TDbfFieldLayout& f : Fields) {
        offsets.push_back(offset);
        offset += static_cast<std::size_t>(f.Width);
    }
    char kod[32];
    for (std::uint32_t i = 0; i < rows; ++i) {
        record[0] = i % 50 == 49 ? '*' : ' ';
        std::snprintf(kod, sizeof kod, "46%011u", (i * 7919u) % 400000u);
        bench::PutDbfField(&record[offsets[0]], 13, kod, false);
        bench::PutDbfField(&record[offsets[1]], 40, categories[i % categories.size()], false);
        bench::PutDbfField(&record[offsets[2]], 60,
                           goods[(i / 3) % goods.size()] + " #" + std::to_string(i % 997), false);
        bench::PutDbfField(&record[offsets[3]], 1, i % 11 == 0 ? "1" : "0", true);
        bench::PutDbfField(&record[offsets[4]], 1, i % 3 == 0 ? "0" : "1", true);
        bench::PutDbfField(&record[offsets[5]], 10, std::to_string(i + 1), true);
        bench::PutDbfField(&record[offsets[6]], 10,
                           std::to_string(i % 5000) + "." + std::to_string(10 + i % 90), true);
        bench::PutDbfField(&record[offsets[7]], 8, "20091231", false);
        bench::PutDbfField(&record[offsets[8]], 16, unit, false);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    out.put(0x1A);
}

// CPU time of this thread: the machine is shared, and wall time would count other
// processes' turns on the cores.
double Seconds(const std::function<void()>& work)
{
    timespec start{}, stop{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &stop);
    return static_cast<double>(stop.tv_sec - start.tv_sec)
           + static_cast<double>(stop.tv_nsec - start.tv_nsec) / 1e9;
}

// What the walk produces, so neither loop can be optimised away and both can be compared.
struct TSums {
    std::uint64_t Rows = 0;
    std::uint64_t Bytes = 0;
    std::int64_t Numbers = 0;
    bool operator==(const TSums&) const = default;
};

TSums Walk(TMemDBFTable& table)
{
    TField& kod = table.RequireField("KOD");
    TField& category = table.RequireField("CATEGORY");
    TField& name = table.RequireField("NAME");
    TField& isDel = table.RequireField("ISDEL");
    TField& isMain = table.RequireField("ISMAIN");
    std::string kodText, categoryText, nameText;
    kodText.reserve(64);
    categoryText.reserve(64);
    nameText.reserve(64);
    TSums sums;
    table.MoveFirst();
    while (!table.AtEnd()) {
        const int recordNo = table.RecordNumber();
        kod.ReadText(kodText);
        category.ReadText(categoryText);
        name.ReadText(nameText);
        sums.Numbers += isDel.ValueInteger() + isMain.ValueInteger() + (recordNo & 1);
        sums.Bytes += kodText.size() + categoryText.size() + nameText.size();
        ++sums.Rows;
        table.MoveNext();
    }
    return sums;
}

std::size_t CopyText(const char* field, std::size_t width, char* out)
{
    std::size_t n = width;
    while (n > 0 && static_cast<unsigned char>(field[n - 1]) <= 32)
        --n;
    OemToCharBuff(field, out, n);
    out[n] = '\0';
    return n;
}

int ParseSmall(const char* field, std::size_t width)
{
    int value = 0;
    for (std::size_t i = 0; i < width; ++i)
        if (field[i] >= '0' && field[i] <= '9')
            value = value * 10 + (field[i] - '0');
    return value;
}

TSums Native(const TFileBytes& file)
{
    const std::size_t length = RecordLength();
    const char* p = file.Data() + HeaderLength;
    const char* end = file.Data() + file.Size();
    char kod[16], category[48], name[64];
    TSums sums;
    std::uint64_t recordNo = 0;
    for (; p + length <= end; p += length) {
        ++recordNo;
        if (p[0] == '*')
            continue;
        sums.Bytes += CopyText(p + 1, 13, kod) + CopyText(p + 14, 40, category)
                      + CopyText(p + 54, 60, name);
        sums.Numbers += ParseSmall(p + 114, 1) + ParseSmall(p + 115, 1)
                        + static_cast<std::int64_t>(recordNo & 1);
        ++sums.Rows;
    }
    return sums;
}

} // namespace

int main(int argc, char** argv)
{
    std::uint32_t rows = 1000000;
    std::string path = (std::filesystem::temp_directory_path() / "parivox_bench_walk.dbf").string();
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rows" && i + 1 < argc)
            rows = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--file" && i + 1 < argc)
            path = argv[++i];
        else if (arg == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_walk [--rows N] [--file PATH] [--keep]\n");
            return 2;
        }
    }

    const std::uintmax_t expectedSize = HeaderLength + std::uintmax_t{rows} * RecordLength() + 1;
    std::error_code error;
    if (std::filesystem::file_size(path, error) != expectedSize) {
        const double generate = Seconds([&] { Generate(path, rows); });
        std::printf("generated %s: %u rows of %zu bytes in %.2f s\n", path.c_str(), rows,
                    RecordLength(), generate);
    }

    constexpr int Runs = 5;
    double bestLoad = 1e9, bestWalk = 1e9, bestNative = 1e9;
    TSums walked, native;
    std::uint64_t walkAllocations = 0;
    for (int run = 0; run < Runs; ++run) {
        TMemDBFTable table;
        table.SetFileName(path);
        bestLoad = std::min(bestLoad, Seconds([&] { table.OpenDataset(); }));
        for (int pass = 0; pass < 2; ++pass) {
            const std::uint64_t before = AllocationCount;
            const double t = Seconds([&] { walked = Walk(table); });
            // The three text buffers are reserved once per walk.
            walkAllocations = std::max(walkAllocations, AllocationCount - before - 3);
            bestWalk = std::min(bestWalk, t);
        }

        const TFileBytes file = ReadWholeFile(path);
        for (int pass = 0; pass < 2; ++pass) {
            const double t = Seconds([&] { native = Native(file); });
            bestNative = std::min(bestNative, t);
        }
    }

    const double mrows = static_cast<double>(walked.Rows) / 1e6;
    std::printf("rows visited       %llu (of %u; deleted skipped)\n",
                static_cast<unsigned long long>(walked.Rows), rows);
    std::printf("load (open)        %.3f s  %.0f MB/s\n", bestLoad,
                static_cast<double>(expectedSize) / 1e6 / bestLoad);
    std::printf("walk               %.3f s  %.1f M rows/s\n", bestWalk, mrows / bestWalk);
    std::printf("native loop        %.3f s  %.1f M rows/s\n", bestNative, mrows / bestNative);
    std::printf("walk / native      %.2fx\n", bestWalk / bestNative);
    std::printf("allocations        %llu during the walk (%.6f per row)\n",
                static_cast<unsigned long long>(walkAllocations),
                static_cast<double>(walkAllocations)
                    / static_cast<double>(std::max<std::uint64_t>(walked.Rows, 1)));
    if (!(walked == native))
        std::printf("warning: the walk and the native loop disagree\n");

    if (!keep)
        std::filesystem::remove(path, error);
    return walkAllocations == 0 ? 0 : 1;
}

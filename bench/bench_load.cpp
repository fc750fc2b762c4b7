// Load speed of the DBF reader on a large file, next to the cost of just reading that file.
//
//   bench_load [--mb N] [--file PATH] [--keep]
//
// Generates a goods-export-like DBF of about N MB (600 by default) unless PATH already holds
// one of that size, then prints, best of three runs each:
//   read      ReadWholeFile alone (the floor for opening a table)
//   memcpy    copying the same bytes in memory, into fresh and into touched pages
//   parse     LoadTable from bytes already in memory
//   load      ReadWholeFile + LoadTable, what opening a table costs (the store keeps the
//             file's bytes), and the same with the store copying the records
// and the parse time for a quarter, a half and the whole record area, which grows linearly
// when the reader makes one pass. The file is deleted afterwards unless --keep is given.

#include "bench/DbfLayout.h"
#include "bench/ProcessCpu.h"
#include "dbf/DBFAccess.h"
#include "platform/ByteStream.h"
#include "platform/Compiler.h"
#include "platform/FileRead.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace parivox;

namespace {

// KOD, CATEGORY, NAME, ISDEL, ISMAIN, KEYNUMBER: 91-byte records.
constexpr bench::TDbfFieldLayout Fields[]
    = {{"KOD", 'C', 13},  {"CATEGORY", 'N', 5}, {"NAME", 'C', 60},
       {"ISDEL", 'L', 1}, {"ISMAIN", 'L', 1},   {"KEYNUMBER", 'N', 10}};
const std::size_t HeaderLength = bench::DbfHeaderLength(Fields);

std::size_t RecordLength()
{
    return bench::DbfRecordLength(Fields);
}

std::uint32_t RecordsFor(std::size_t megabytes)
{
    return static_cast<std::uint32_t>(megabytes * 1000000 / RecordLength());
}

std::size_t FileSizeFor(std::uint32_t records)
{
    return HeaderLength + records * RecordLength() + 1;
}

void Generate(const std::string& path, std::uint32_t records)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "cannot create %s\n", path.c_str());
        std::exit(1);
    }
    out << bench::DbfHeader(Fields, records);
    const std::size_t length = RecordLength();
    std::vector<char> block;
    block.reserve(length * 65536);
    char record[256];
    for (std::uint32_t i = 0; i < records; ++i) {
        // Barcodes repeat every 50,000 rows; names carry OEM Cyrillic bytes.
        std::snprintf(record, sizeof record, "%c%013llu%5u%-60.60s%c%c%10u",
                      i % 97 == 0 ? '*' : ' ', 4600000000ull + i % 50000, i % 300,
                      "\x8c\xae\xab\xae\xaa\xae 3.2% 1\xab", 'F', i % 3 == 0 ? 'T' : 'F', i + 1);
        block.insert(block.end(), record, record + length);
        if (block.size() >= length * 65536) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    block.push_back('\x1A');
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// CPU time of the best run, next to its wall time: on a busy machine the CPU time is the
// steadier figure.
double LastCpu = 0;

double BestSeconds(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double cpuStart = parivox::bench::ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) {
            best = took.count();
            LastCpu = parivox::bench::ProcessCpuSeconds() - cpuStart;
        }
    }
    return best;
}

void Print(const char* what, double seconds, std::size_t bytes)
{
    std::printf("%-38s %8.1f ms %7.0f MB/s   cpu %8.1f ms %7.0f MB/s\n", what, seconds * 1e3,
                static_cast<double>(bytes) / 1e6 / seconds, LastCpu * 1e3,
                static_cast<double>(bytes) / 1e6 / LastCpu);
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t megabytes = 600;
    std::string path = std::string(PARIVOX_BENCH_DIR) + "/bench_load.dbf";
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mb" && i + 1 < argc)
            megabytes = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--file" && i + 1 < argc)
            path = argv[++i];
        else if (arg == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: %s [--mb N] [--file PATH] [--keep]\n", argv[0]);
            return 2;
        }
    }

    const std::uint32_t records = RecordsFor(megabytes);
    std::error_code error;
    if (std::filesystem::file_size(path, error) != FileSizeFor(records)) {
        const auto start = std::chrono::steady_clock::now();
        Generate(path, records);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("generated %s: %u records of %zu bytes in %.1f s\n", path.c_str(), records,
                    RecordLength(), took.count());
    }
    const std::size_t size = FileSizeFor(records);
    std::printf("file: %zu bytes, %u records\n", size, records);

    ReadWholeFile(path); // warm the page cache so that every read below sees the same state
    const double read = BestSeconds(3, [&] { ReadWholeFile(path); });
    Print("read (ReadWholeFile)", read, size);

    TFileBytes bytes = ReadWholeFile(path);
    {
        // Into new memory, as a load that copies must: on some machines touching fresh
        // pages costs far more than copying.
        const double fresh = BestSeconds(3, [&] {
            std::unique_ptr<char[]> copy(new char[size]);
            std::memcpy(copy.get(), bytes.Data(), size);
            TreatAsRead(copy.get());
        });
        Print("memcpy into a fresh block", fresh, size);
        std::unique_ptr<char[]> copy(new char[size]);
        std::memset(copy.get(), 0, size);
        const double touched = BestSeconds(3, [&] {
            std::memcpy(copy.get(), bytes.Data(), size);
            TreatAsRead(copy.get());
        });
        Print("memcpy into a touched block", touched, size);
    }

    std::size_t rows = 0;
    const double parse = BestSeconds(3, [&] {
        TByteStream stream(bytes.Data(), bytes.Size());
        TDBFAccess access;
        access.LoadTable(stream);
        rows = access.Records().Count();
    });
    Print("parse (LoadTable copying from memory)", parse, size);

    const double load = BestSeconds(3, [&] {
        TDBFAccess access;
        access.LoadTable(ReadWholeFile(path));
        rows = access.Records().Count();
    });
    Print("load (ReadWholeFile + LoadTable)", load, size);

    const double loadCopy = BestSeconds(3, [&] {
        TByteStream stream(ReadWholeFile(path));
        TDBFAccess access;
        access.LoadTable(stream);
    });
    Print("load, store copying the records", loadCopy, size);
    std::printf("rows loaded: %zu\n", rows);

    // Linearity: the same parse over the first quarter, half and all of the records (the
    // header's count is lowered to match, so the size check passes).
    std::printf("parse time by size:\n");
    for (const std::uint32_t part : {records / 4, records / 2, records}) {
        const std::string header = bench::DbfHeader(Fields, part);
        std::memcpy(bytes.Data(), header.data(), header.size());
        const std::size_t partSize = HeaderLength + part * RecordLength();
        const double took = BestSeconds(3, [&] {
            TByteStream stream(bytes.Data(), partSize);
            TDBFAccess access;
            access.LoadTable(stream);
        });
        std::printf("  %10u records %9.1f ms  %7.2f ns/record   cpu %7.2f ns/record\n", part,
                    took * 1e3, took * 1e9 / part, LastCpu * 1e9 / part);
    }

    if (!keep)
        std::filesystem::remove(path, error);
    return 0;
}

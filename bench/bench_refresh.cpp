// How long a refresh of the file list takes on an export folder: CheckExportFiles as the
// window and `parivox list` run it, beside opening every table whole (what a refresh cost
// before the quick check). Warm page cache; the median of several runs, in milliseconds.
//
//   bench_refresh [--refresh-only] [FOLDER ...]
//
// --refresh-only leaves out opening every table (seconds per run on a large folder).
// Without folders it takes the ones bench_compare generates (2M: 200 files, 10M: 20 large
// files) and skips those not generated yet.
//
//   bench_refresh --memo-pairs N
//
// times the refresh of a folder of N files with memo files as Windows names them
// (SHOP00001.DBF beside SHOP00001.DBT, looked for as SHOP00001.dbt), made in a temporary
// folder and removed after.

#include "bench/DbfLayout.h"
#include "compare/FileList.h"
#include "dbf/MemDBFTable.h"
#include "platform/Directory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

double MedianMs(int runs, const std::function<void()>& body)
{
    std::vector<double> ms;
    body(); // warms the page cache and the allocator
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Every "*.dbf" opened as a table: the count that opened.
int OpenEveryTable(const std::string& folder)
{
    const std::string prefix = parivox::IncludeTrailingPathDelimiter(folder);
    int opened = 0;
    for (const std::string& name : parivox::FindEntries(prefix, "*.dbf")) {
        try {
            parivox::TMemDBFTable table;
            table.SetFileName(prefix + name);
            table.OpenDataset();
            ++opened;
        } catch (const std::exception&) {
        }
    }
    return opened;
}

// A folder of `pairs` one-row export files with memo files, in Windows' upper-case names; the
// refresh must list them all.
int MemoPairs(int pairs)
{
    using parivox::bench::TDbfFieldLayout;
    const TDbfFieldLayout layout[]
        = {{"ISDEL", 'N', 1}, {"CATEGORY", 'C', 30}, {"KOD", 'C', 13},
           {"NAME", 'C', 60}, {"ISMAIN", 'N', 1},    {"KEYNUMBER", 'N', 8}};
    std::string table = parivox::bench::DbfHeader(layout, 1);
    table[0] = static_cast<char>(0x83); // a dBase III table with a memo file
    table += std::string(parivox::bench::DbfRecordLength(layout), ' ') + "\x1A";
    const std::string memo(512, '\0');

    std::string folder = (std::filesystem::temp_directory_path() / "memo-pairs-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    for (int i = 0; i < pairs; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "/SHOP%05d.", i);
        std::ofstream(folder + name + "DBF", std::ios::binary) << table;
        std::ofstream(folder + name + "DBT", std::ios::binary) << memo;
    }
    std::size_t listed = 0;
    const double ms = MedianMs(5, [&] { listed = parivox::ListExportFiles(folder).size(); });
    std::filesystem::remove_all(folder);
    std::printf("%d memo pairs: %zu files listed\n", pairs, listed);
    std::printf("   refresh (memo pairs)   : %8.2f ms  (target <= 500 ms: %s)\n", ms,
                ms <= 500.0 && listed == static_cast<std::size_t>(pairs) ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--memo-pairs")
        return MemoPairs(std::atoi(argv[2]));
    std::vector<std::string> folders(argv + 1, argv + argc);
    const auto flag = std::find(folders.begin(), folders.end(), "--refresh-only");
    const bool refreshOnly = flag != folders.end();
    if (refreshOnly)
        folders.erase(flag);
    if (folders.empty()) {
        for (const char* name : {"2M", "10M"}) {
            const std::string folder = std::string(PARIVOX_BENCH_DATA) + "/" + name;
            if (std::filesystem::is_directory(folder))
                folders.push_back(folder);
            else
                std::printf("%s: not generated yet (bench_compare makes it)\n", folder.c_str());
        }
    }
    for (const std::string& folder : folders) {
        std::size_t listed = 0;
        const double quick = MedianMs(9, [&] { listed = parivox::ListExportFiles(folder).size(); });
        std::printf("%s: %zu files listed\n", folder.c_str(), listed);
        std::printf("   refresh (quick check)  : %8.2f ms  (target <= 50 ms: %s)\n", quick,
                    quick <= 50.0 ? "met" : "MISSED");
        std::fflush(stdout);
        if (refreshOnly)
            continue;
        int opened = 0;
        const double whole = MedianMs(3, [&] { opened = OpenEveryTable(folder); });
        std::printf("   every table opened     : %8.2f ms  (%d opened; %.0fx the refresh)\n", whole,
                    opened, whole / quick);
        std::fflush(stdout);
    }
    return 0;
}

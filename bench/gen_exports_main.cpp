// gen_exports FOLDER FILES ROWS [SEED [CONFLICT_SHARE INVALID_SHARE [BARCODES]]]: writes an export
// folder and prints what the comparison of all its files must report.

#include "bench/gen_exports.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    // FOLDER, FILES and ROWS are required; with the program's name that makes four arguments.
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: gen_exports FOLDER FILES ROWS [SEED [CONFLICT_SHARE INVALID_SHARE [BARCODES]]]\n");
        return 2;
    }
    parivox::bench::TExportShape shape;
    shape.Files = std::atoi(argv[2]);
    shape.RowsPerFile = std::atoi(argv[3]);
    if (argc > 4)
        shape.Seed = std::strtoull(argv[4], nullptr, 10);
    // The two shares are taken only as a pair; a conflict share given alone leaves both defaults
    // in place.
    if (argc > 6) {
        shape.ConflictShare = std::atof(argv[5]);
        shape.InvalidShare = std::atof(argv[6]);
    }
    // A value of 0 keeps the catalogue size derived from ROWS.
    if (argc > 7)
        shape.BarCodes = std::strtoull(argv[7], nullptr, 10);
    try {
        // GenerateExports needs an existing folder. Missing parents are created too, and a folder
        // already there is no error.
        std::filesystem::create_directories(argv[1]);
        const parivox::bench::TExportCounts counts
            = parivox::bench::GenerateExports(argv[1], shape);
        // The casts match %lld, as std::int64_t may be a plain long.
        std::printf(
            "records %lld, visible %lld, bytes %lld, differing names %d, invalid single-name %d, "
            "remarks with check %d\n",
            static_cast<long long>(counts.Records), static_cast<long long>(counts.VisibleRows),
            static_cast<long long>(counts.Bytes), counts.DifferingNames, counts.InvalidSingleName,
            counts.RemarksWithCheck());
    } catch (const std::exception& e) {
        // A folder that cannot be created and a failed write both end here, with the same exit
        // code as bad arguments.
        std::fprintf(stderr, "gen_exports: %s\n", e.what());
        return 2;
    }
    return 0;
}

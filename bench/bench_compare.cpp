// Throughput and peak memory of `parivox compare --quiet` over generated export folders,
// beside a minimal direct reader of the same files (baseline_compare).
//
//   bench_compare [--only NAME] [DATA_FOLDER]
//
// The folders are generated once under DATA_FOLDER (default: next to this program) and
// reused while their shape is unchanged. Each program runs as a child process three times; the
// faster run counts. Peak memory is the child's maximum resident set (wait4).
// Exit status 1 when a report's remark count differs from the generator's own count.

#include "bench/ChildRun.h"
#include "bench/gen_exports.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using parivox::bench::TExportCounts;
using parivox::bench::TExportShape;

namespace {

using parivox::bench::RunChild;
using parivox::bench::TRun;

// The first run is taken whatever its time, so a default TRun comes back only when `times` is
// below 1. The fastest run is kept whole: its CPU time, peak memory and exit status belong
// together.
TRun Best(const std::vector<std::string>& args, const std::string& stdoutPath, int times)
{
    TRun best;
    for (int i = 0; i < times; ++i) {
        const TRun run = RunChild(args, stdoutPath);
        if (i == 0 || run.Seconds < best.Seconds)
            best = run;
    }
    return best;
}

// A file that cannot be opened gives an empty string, for which LastNumber returns -1.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last number of the report: the end line's count of remarks.
long LastNumber(const std::string& text)
{
    std::size_t end = text.find_last_of("0123456789");
    if (end == std::string::npos)
        return -1;
    // Walks left over the whole group of digits: in "... 42\n" `end` is on the 2, `begin` stops on
    // the 4 and the length is 2. The cast keeps isdigit defined for bytes above 127 where char is
    // signed.
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1])))
        --begin;
    return std::stol(text.substr(begin, end - begin + 1));
}

// First line of counts.txt, such as "200x10000 seed 20100203 v1". Prepare compares it whole, so
// changing any part, the "v1" included, makes existing folders be generated again.
std::string ShapeKey(const TExportShape& shape)
{
    return std::to_string(shape.Files) + "x" + std::to_string(shape.RowsPerFile) + " seed "
           + std::to_string(shape.Seed) + " v1";
}

// Generates the folder unless a complete earlier generation of the same shape is there.
TExportCounts Prepare(const std::string& folder, const TExportShape& shape)
{
    const std::string marker = folder + "/counts.txt";
    {
        std::ifstream in(marker);
        std::string key;
        TExportCounts counts;
        long long records = 0, visible = 0, bytes = 0;
        // A missing file, another key or fewer than five readable numbers all fall through to
        // generating.
        if (std::getline(in, key) && key == ShapeKey(shape)
            && (in >> records >> visible >> bytes >> counts.DifferingNames
                >> counts.InvalidSingleName)) {
            counts.Records = records;
            counts.VisibleRows = visible;
            counts.Bytes = bytes;
            return counts;
        }
    }
    std::printf("   generating %s (%d files x %d rows) ...\n", folder.c_str(), shape.Files,
                shape.RowsPerFile);
    std::fflush(stdout);
    // The old marker goes with the folder, and the new one is written only after GenerateExports
    // returns. An interrupted generation thus leaves no counts.txt and is started over next time.
    // Anything else kept in the folder is lost too.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const TExportCounts counts = parivox::bench::GenerateExports(folder, shape);
    std::ofstream out(marker);
    out << ShapeKey(shape) << '\n'
        << counts.Records << ' ' << counts.VisibleRows << ' ' << counts.Bytes << ' '
        << counts.DifferingNames << ' ' << counts.InvalidSingleName << '\n';
    return counts;
}

struct TCase {
    const char* Name;
    int Files;
    int Rows;
};

} // namespace

int main(int argc, char** argv)
{
    std::string dataFolder = PARIVOX_BENCH_DATA;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: %s [--only 2M|10M] [DATA_FOLDER]\n", argv[0]);
            return 2;
        } else {
            dataFolder = argv[i];
        }
    }
    // 200 x 10,000 = 2 million rows in many small files; 20 x 500,000 = 10 million in a few large
    // ones.
    const TCase cases[] = {{"2M", 200, 10000}, {"10M", 20, 500000}};
    bool countsOk = true;
    for (const TCase& c : cases) {
        if (!only.empty() && only != c.Name)
            continue;
        TExportShape shape;
        shape.Files = c.Files;
        shape.RowsPerFile = c.Rows;
        shape.Seed = 20100203;
        const std::string folder = dataFolder + "/" + c.Name;
        const TExportCounts counts = Prepare(folder, shape);

        std::vector<std::string> names;
        for (int f = 1; f <= shape.Files; ++f) {
            char name[64];
            // File 7 becomes FilePrefix + "007.dbf", counted from 1. The names must match the ones
            // GenerateExports writes, as both programs are given this list.
            std::snprintf(name, sizeof name, "%s%03d.dbf", shape.FilePrefix.c_str(), f);
            names.push_back(name);
        }
        std::vector<std::string> baseline{PARIVOX_BASELINE_EXE};
        for (const std::string& n : names)
            baseline.push_back(folder + "/" + n);
        const std::string report = dataFolder + "/report-" + c.Name + ".txt";
        // Here the folder is passed once with bare names after it, where the baseline gets a full
        // path for each file.
        std::vector<std::string> compare{PARIVOX_EXE, "compare", "--quiet",
                                         "--output",  report,    folder};
        compare.insert(compare.end(), names.begin(), names.end());

        const std::string baselineOut = dataFolder + "/baseline-" + c.Name + ".txt";
        const TRun base = Best(baseline, baselineOut, 3);
        // A report left by an earlier bench run would otherwise be counted as this one's if the
        // program wrote none; with it gone the count becomes -1.
        fs::remove(report);
        const TRun run = Best(compare, "", 3);

        const double mb = static_cast<double>(counts.Bytes) / (1024.0 * 1024.0);
        const double rows = static_cast<double>(counts.Records);
        const long remarks = LastNumber(ReadText(report));
        const std::string baseText = ReadText(baselineOut);
        // "differing " is 10 characters long, so at + 10 is the first digit of the number behind
        // it. Without the word the count is -1.
        const std::size_t at = baseText.find("differing ");
        const long baseDiffering
            = at == std::string::npos ? -1 : std::atol(baseText.c_str() + at + 10);

        std::printf("%s: %d files x %d rows, %.0f MB of files\n", c.Name, c.Files, c.Rows, mb);
        std::printf(
            "   parivox compare : %6.2f s (cpu %5.2f s)  %6.2f Mrows/s  %7.1f MB/s  peak %7.1f MB (%.2fx files)  exit %d\n",
            run.Seconds, run.CpuSeconds, rows / run.Seconds / 1e6, mb / run.Seconds, run.PeakMB,
            run.PeakMB / mb, run.Status);
        std::printf(
            "   baseline        : %6.2f s (cpu %5.2f s)  %6.2f Mrows/s  %7.1f MB/s  peak %7.1f MB\n",
            base.Seconds, base.CpuSeconds, rows / base.Seconds / 1e6, mb / base.Seconds,
            base.PeakMB);
        // Below 1 means that compare was faster than the baseline. The targets only print "met" or
        // "MISSED" and do not touch the exit status.
        const double ratio = run.Seconds / base.Seconds;
        std::printf(
            "   wall %.2fx baseline, cpu %.2fx (target <= 2x: %s); memory %.2fx files (target <= 1.5x: %s)\n",
            ratio, run.CpuSeconds / base.CpuSeconds, ratio <= 2.0 ? "met" : "MISSED",
            run.PeakMB / mb, run.PeakMB / mb <= 1.5 ? "met" : "MISSED");
        std::printf(
            "   remarks %ld, generator says %d (%d differing names + %d invalid); baseline differing %ld%s\n",
            remarks, counts.RemarksWithCheck(), counts.DifferingNames, counts.InvalidSingleName,
            baseDiffering,
            remarks == counts.RemarksWithCheck() && baseDiffering == counts.DifferingNames
                ? ""
                : "  MISMATCH");
        std::fflush(stdout);
        // Two separate counts must match the generator's: the remarks its total, the baseline's
        // barcodes the differing names alone. The compare run must also have ended with status 1.
        // One bad case decides the exit status, but the remaining cases still run.
        if (remarks != counts.RemarksWithCheck() || baseDiffering != counts.DifferingNames
            || run.Status != 1)
            countsOk = false;
    }
    return countsOk ? 0 : 1;
}

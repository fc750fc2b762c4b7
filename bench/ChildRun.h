#pragma once
// What the benchmarks ask of the system beyond the program's door: a program run as a child
// with its time and peak memory, and a file read with the plainest calls there are. Only the
// system part (bench/posix) includes system headers.

#include <string>
#include <vector>

namespace parivox::bench {

struct TRun {
    double Seconds = 0;
    double CpuSeconds = 0; // user + system
    double PeakMB = 0;     // the child's maximum resident set
    int Status = -1;
};

// Runs args[0] with the rest as its arguments, standard output into `stdoutPath` when given.
TRun RunChild(const std::vector<std::string>& args, const std::string& stdoutPath);

// The whole file into `buffer`, which is reused from file to file; false when it cannot be
// read.
bool ReadFileDirectly(const char* path, std::vector<char>& buffer);

} // namespace parivox::bench

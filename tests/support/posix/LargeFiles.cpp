/*
 * Makes oversized files and memory limits for tests, with truncate() and the address space limit.
 */
#include "tests/support/LargeFiles.h"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace parivox::test {

bool WriteSparseFile(const std::string& path, const std::string& start, std::uint64_t size)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(start.data(), static_cast<std::streamsize>(start.size()));
        if (!out)
            return false;
    }
    // The block above has closed the stream, so the start is written before the file grows.
    return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

bool CapAddressSpace(std::uint64_t margin)
{
    // The first number of statm is the size of every mapping, in pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages))
        return false;
    // With 1000 pages of 4096 bytes and a margin of 1048576, the limit is 5144576.
    const std::uint64_t limit
        = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + margin;
    // Lowering the hard limit too keeps an unprivileged process from raising it again.
    const rlimit cap{limit, limit};
    return ::setrlimit(RLIMIT_AS, &cap) == 0;
}

} // namespace parivox::test

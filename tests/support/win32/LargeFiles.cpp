#include "tests/support/LargeFiles.h"

namespace parivox::test {

// Not on this system yet: the tests that need a file larger than memory skip themselves.
bool WriteSparseFile(const std::string&, const std::string&, std::uint64_t)
{
    return false;
}

bool CapAddressSpace(std::uint64_t)
{
    return false;
}

} // namespace parivox::test

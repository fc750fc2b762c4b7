/*
 * Turns environment variables into paths for the tests. PathFromEnvironment() does the lookup and
 * throws when there is no value, and the path functions give it their variable's name.
 * CorpusMissing() reads its variable directly, because it answers with a text where the others
 * throw.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace parivox::test {

std::filesystem::path PathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so no caller gets an empty path.
    if (value == nullptr || *value == '\0')
        throw std::runtime_error(std::string(name)
                                 + " is not set; ctest sets it, so run the tests through ctest");
    return value;
}

std::filesystem::path SourceDir()
{
    return PathFromEnvironment("PARIVOX_SOURCE_DIR");
}

std::filesystem::path CorpusDir()
{
    return PathFromEnvironment("PARIVOX_CORPUS_DIR");
}

std::string CorpusMissing()
{
    const char* value = std::getenv("PARIVOX_CORPUS_DIR");
    if (value == nullptr || *value == '\0')
        return "no DBF corpus: PARIVOX_CORPUS_DIR is not set (ctest sets it)";
    // A plain file at that path counts as missing too.
    if (std::filesystem::is_directory(value))
        return {};
    return std::string("no DBF corpus at ") + value
           + " (PARIVOX_CORPUS_DIR; by default ../shared/corpus beside the source tree)";
}

std::filesystem::path ExePath()
{
    return PathFromEnvironment("PARIVOX_EXE");
}

} // namespace parivox::test

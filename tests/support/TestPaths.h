#pragma once
// Paths the tests read at run time. ctest hands them over in the environment
// (tests/CMakeLists.txt), so no build or source path is compiled into a test object and two
// clones of the tree share their compiled tests. Each throws, naming the variable, when unset.

#include <filesystem>

namespace parivox::test {

// The value of the environment variable `name`, a path.
std::filesystem::path PathFromEnvironment(const char* name);

// The source tree (PARIVOX_SOURCE_DIR).
std::filesystem::path SourceDir();
// The DBF files of tests/corpus.
std::filesystem::path CorpusDir();
// The built program (PARIVOX_EXE).
std::filesystem::path ExePath();

} // namespace parivox::test

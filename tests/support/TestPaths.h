#pragma once
// Paths the tests read at run time. ctest hands them over in the environment
// (tests/CMakeLists.txt), so no build or source path is compiled into a test object and two
// clones of the tree share their compiled tests. Each throws, naming the variable, when unset.

#include <filesystem>
#include <string>

namespace parivox::test {

// The value of the environment variable `name`, a path.
std::filesystem::path PathFromEnvironment(const char* name);

// The source tree (PARIVOX_SOURCE_DIR).
std::filesystem::path SourceDir();
// The folder of real DBF files written by other programs (PARIVOX_CORPUS_DIR; ctest gives
// ../shared/corpus beside the source tree). It is no part of the tree and may be missing.
std::filesystem::path CorpusDir();
// Why a test over CorpusDir() cannot run, naming the folder; empty when the folder is there.
//   if (const std::string missing = test::CorpusMissing(); !missing.empty())
//       GTEST_SKIP() << missing;
std::string CorpusMissing();
// The built program (PARIVOX_EXE).
std::filesystem::path ExePath();

} // namespace parivox::test

#include "tests/support/TempDir.h"

#include <filesystem>
#include <random>
#include <stdexcept>

namespace parivox::test {

TTempDir::TTempDir()
{
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = base / ("parivox-" + std::to_string(random() % 1000000000));
        std::error_code error;
        // Made by this call alone (false when it was there), and the user's alone.
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, error);
            FPath = folder.generic_string(); // '/' between the parts, as File() joins
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

} // namespace parivox::test

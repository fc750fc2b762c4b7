#include "tests/support/TempDir.h"

#include "platform/Utf8Path.h"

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
            // UTF-8, '/' between the parts as File() joins: the temporary folder of a user
            // whose name no ANSI code page holds is still a folder of the program's text.
            const std::u8string text = folder.generic_u8string();
            FPath.assign(text.begin(), text.end());
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(Utf8Path(FPath), ignored);
}

} // namespace parivox::test

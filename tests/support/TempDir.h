#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes out of scope.

#include <string>

namespace parivox::test {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    // The folder, without a trailing delimiter.
    const std::string& Path() const noexcept { return FPath; }
    // `name` inside the folder.
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

} // namespace parivox::test

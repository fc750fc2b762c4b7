#pragma once
// A private scratch file in the system's temporary folder, for libraries that write only to a
// named file (the workbook writer). Removed when the object goes.

#include <string>

namespace parivox {

class TTempFile {
public:
    // Creates an empty file named after `suffix` (e.g. ".xlsx"), readable and writable by the
    // user alone. Raises EFileError "Cannot create file "X". reason".
    explicit TTempFile(const std::string& suffix);
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    const std::string& Path() const noexcept { return FPath; }

private:
    std::string FPath;
};

} // namespace parivox

#pragma once
// The folder of the last comparison run, kept for the next start under
// HKEY_CURRENT_USER\Software\Parivox (value LastFolder).

#include <optional>
#include <string>

namespace parivox::win32 {

// The kept folder (UTF-8), or nothing when none is kept or it cannot be read.
std::optional<std::string> LoadLastFolder();
// Keeps `folder`; raises Exception when the key cannot be written.
void SaveLastFolder(const std::string& folder);

} // namespace parivox::win32

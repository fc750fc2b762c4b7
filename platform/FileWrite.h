#pragma once
// Writing a whole file in one piece: the counterpart of ReadWholeFile for the saved report
// and `parivox compare --output`.

#include <string>
#include <string_view>

namespace parivox {

// Replaces the file `path` (UTF-8 here) with `bytes`. They go to a temporary file in the same
// folder, are synced to disk and only then renamed over the target, so that a failure at any
// step, a crash or a power cut leaves an existing file as it was; no temporary file stays
// behind. A replaced file keeps its permissions; a symbolic link is written through.
// A directory, or an existing file the user may not write, is refused as a direct write
// would refuse it. Raises EFileError "Cannot create file \"%s\". %s" naming the file and the
// system's reason, or "Cannot write file \"%s\". %s" when the bytes cannot be written.
void WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace parivox

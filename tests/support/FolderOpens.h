#pragma once
// How many times a folder is opened to read its entries, as the system sees it (inotify):
// what a test needs to tell one reading of a folder from one per file.

#include <string>

namespace parivox::test {

class TFolderOpens {
public:
    // Starts counting the openings of `folder` itself (not of the files in it). Throws
    // std::runtime_error when the system cannot watch it.
    explicit TFolderOpens(const std::string& folder);
    ~TFolderOpens();
    TFolderOpens(const TFolderOpens&) = delete;
    TFolderOpens& operator=(const TFolderOpens&) = delete;

    // The openings since the last call (or since the start). The system queues an event before
    // the opening call returns, so no wait is needed.
    int Take();

private:
    int FHandle = -1;
};

} // namespace parivox::test

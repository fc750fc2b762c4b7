#include "tests/support/FolderOpens.h"

#include <stdexcept>

namespace parivox::test {

// This system tells nobody how often a folder is opened for listing.
TFolderOpens::TFolderOpens(const std::string&)
{
    throw std::runtime_error("the openings of a folder cannot be watched on this system");
}

TFolderOpens::~TFolderOpens() = default;

int TFolderOpens::Take()
{
    return 0;
}

} // namespace parivox::test

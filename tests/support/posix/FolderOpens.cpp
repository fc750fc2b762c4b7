/*
 * Counts the openings of one folder through inotify. The constructor puts a watch on the folder,
 * and Take() drains the queued events without blocking, counting those about the folder itself.
 * Reading removes events from the queue, so each call goes on from where the last one stopped.
 */
#include "tests/support/FolderOpens.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace parivox::test {

TFolderOpens::TFolderOpens(const std::string& folder)
{
    // Non-blocking, so that an empty queue ends Take() with EAGAIN instead of hanging it.
    FHandle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FHandle < 0 || ::inotify_add_watch(FHandle, folder.c_str(), IN_OPEN | IN_ONLYDIR) < 0) {
        // Taken before close(), which may change errno.
        const std::string reason = std::strerror(errno);
        if (FHandle >= 0)
            ::close(FHandle);
        throw std::runtime_error("cannot watch " + folder + ": " + reason);
    }
}

TFolderOpens::~TFolderOpens()
{
    ::close(FHandle);
}

int TFolderOpens::Take()
{
    int count = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(FHandle, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EAGAIN)
                return count;
            if (got < 0 && errno == EINTR)
                continue;
            throw std::runtime_error("cannot read the folder's events");
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder's own opening carries no name; a file opened inside it carries its own.
            if ((event->mask & IN_OPEN) && (event->mask & IN_ISDIR) && event->len == 0)
                ++count;
            // An overflow means events were dropped, so the count would be too low.
            if (event->mask & IN_Q_OVERFLOW)
                throw std::runtime_error("the folder's events overflowed");
            // Events vary in length: a fixed header, then `len` bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace parivox::test

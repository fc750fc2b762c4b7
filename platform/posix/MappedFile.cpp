#include "platform/MappedFile.h"

#include "platform/FileHandle.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace parivox {

namespace {

// A file cut short while it is mapped leaves pages past its new end that no file backs: a
// read there raises SIGBUS, which would end the process. The handler puts zero pages over
// the rest of such a mapping and notes it, so the reader carries on and learns of it after
// its batch. The ranges it looks in are read and written without locks, as a signal handler
// needs.
struct TMappedRange {
    std::atomic<bool> Used{false};
    std::atomic<std::uintptr_t> Begin{0};
    std::atomic<std::uintptr_t> End{0}; // 0 while the range is being set or cleared
    std::atomic<bool> Changed{false};
};
// More files than a run keeps mapped at once; a file beyond them is read instead.
constexpr int RangeCount = 64;
TMappedRange gRanges[RangeCount];
struct sigaction gBefore {};
std::uintptr_t gPageSize = 4096;

// A fault in no range of ours goes where it would have gone without this handler.
void PassOn(int signal, siginfo_t* info, void* context)
{
    if ((gBefore.sa_flags & SA_SIGINFO) && gBefore.sa_sigaction) {
        gBefore.sa_sigaction(signal, info, context);
        return;
    }
    if (gBefore.sa_handler != SIG_DFL && gBefore.sa_handler != SIG_IGN) {
        gBefore.sa_handler(signal);
        return;
    }
    // The access is made again on return and now ends the process with the signal.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
}

extern "C" void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (TMappedRange& range : gRanges) {
        const std::uintptr_t end = range.End.load(std::memory_order_acquire);
        const std::uintptr_t begin = range.Begin.load(std::memory_order_relaxed);
        if (end == 0 || address < begin || address >= end)
            continue;
        const std::uintptr_t page = address & ~(gPageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                   MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
            == MAP_FAILED)
            break;
        range.Changed.store(true);
        return;
    }
    PassOn(signal, info, context);
}

void InstallBusHandler() noexcept
{
    gPageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction handler {};
    handler.sa_sigaction = &OnBusError;
    handler.sa_flags = SA_SIGINFO;
    sigemptyset(&handler.sa_mask);
    ::sigaction(SIGBUS, &handler, &gBefore);
}

int Register(const char* data, std::size_t size) noexcept
{
    static const bool installed = (InstallBusHandler(), true);
    (void)installed;
    for (int slot = 0; slot < RangeCount; ++slot) {
        TMappedRange& range = gRanges[slot];
        bool free = false;
        if (!range.Used.compare_exchange_strong(free, true))
            continue;
        range.Changed.store(false);
        range.Begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_relaxed);
        range.End.store(reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
        return slot;
    }
    return -1;
}

void Unregister(int slot) noexcept
{
    TMappedRange& range = gRanges[slot];
    range.End.store(0, std::memory_order_release);
    range.Begin.store(0, std::memory_order_relaxed);
    range.Used.store(false);
}

} // namespace

void TMappedFile::Unmap() noexcept
{
    if (FSlot >= 0)
        Unregister(FSlot);
    if (FData)
        ::munmap(FData, FSize);
    FData = nullptr;
    FSize = 0;
    FSlot = -1;
}

bool TMappedFile::Changed() const noexcept
{
    return FSlot >= 0 && gRanges[FSlot].Changed.load(std::memory_order_relaxed);
}

TMappedFile TMappedFile::Map(const TFileHandle& file, std::size_t size) noexcept
{
    TMappedFile mapping;
    if (size == 0 || !file.IsOpen())
        return mapping;
    // Private and writable: a reader may change bytes in place (NUL turned into a space), and
    // only the pages it changes are copied.
    void* const data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE,
                              static_cast<int>(file.FHandle), 0);
    if (data == MAP_FAILED)
        return mapping;
    // No range left for the fault handler: the caller reads the file instead.
    const int slot = Register(static_cast<const char*>(data), size);
    if (slot < 0) {
        ::munmap(data, size);
        return mapping;
    }
    ::madvise(data, size, MADV_SEQUENTIAL); // read ahead, and pages behind may go early
    mapping.FData = static_cast<char*>(data);
    mapping.FSize = size;
    mapping.FSlot = slot;
    return mapping;
}

} // namespace parivox

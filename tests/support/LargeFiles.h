#pragma once
// Meeting a file larger than memory cheaply: a sparse file holds gigabytes in no disk space,
// and a capped address space makes an allocation of its size fail on any machine, whatever
// its memory and its overcommit setting.

#include <cstdint>
#include <string>

namespace parivox::test {

// Writes `start` to `path` and extends the file, sparse, to `size` bytes. False when the file
// system refuses a file that large.
bool WriteSparseFile(const std::string& path, const std::string& start, std::uint64_t size);

// Lets this process map at most `margin` bytes beyond what it maps now, for good: meant for a
// death test's child. False when the limit cannot be set.
bool CapAddressSpace(std::uint64_t margin);

// Builds under a sanitizer end the process on a failed allocation instead of raising
// std::bad_alloc, and keep their own maps: a capped address space says nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool SanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool SanitizerBuild = true;
#else
inline constexpr bool SanitizerBuild = false;
#endif
#else
inline constexpr bool SanitizerBuild = false;
#endif

} // namespace parivox::test

#pragma once
// Settings of the process's memory allocator for a program that reads file after file whole,
// a megabyte or more each, on a second thread.

namespace parivox {

// Keeps freed memory for reuse rather than handing every large block back to the system, and
// lets all threads share one heap; call once, first thing. Where the allocator already works
// that way, nothing is changed.
void KeepFreedMemoryForReuse();

} // namespace parivox

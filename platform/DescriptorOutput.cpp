// The buffer's side of TDescriptorOutput, the same on every system; the writing itself
// (WriteOut) and the opening are in the system part.
#include "platform/DescriptorOutput.h"

#include <cstring>

namespace parivox {

TDescriptorOutput::~TDescriptorOutput()
{
    Drain();
}

bool TDescriptorOutput::Drain()
{
    const bool written = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    return written;
}

TDescriptorOutput::int_type TDescriptorOutput::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize TDescriptorOutput::xsputn(const char* data, std::streamsize size)
{
    const auto count = static_cast<std::size_t>(size);
    if (count <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, count);
        pbump(static_cast<int>(count));
        return size;
    }
    // A large piece goes out directly, after what is buffered.
    if (!Drain() || !WriteOut(data, count))
        return 0;
    return size;
}

int TDescriptorOutput::sync()
{
    return Drain() ? 0 : -1;
}

} // namespace parivox

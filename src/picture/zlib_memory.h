// zlib's memory through operator new, like the rest of the run's: shared by the PNG reader and the
// PNG writer.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <limits>
#include <new>

namespace mevrolxx {

// The allocator zlib is given (z_stream's zalloc): nullptr when the memory cannot be had, which
// zlib reports as Z_MEM_ERROR and the caller turns into std::bad_alloc.
inline voidpf zlibAllocate(voidpf, uInt items, uInt size) {
    if (size != 0 && items > std::numeric_limits<std::size_t>::max() / size) return nullptr;
    return ::operator new (std::size_t{items} * size, std::nothrow);
}

inline void zlibFree(voidpf, voidpf address) {
    ::operator delete(address);
}

// Sets a fresh stream to allocate through zlibAllocate.
inline void useOperatorNew(z_stream& stream) {
    stream.zalloc = zlibAllocate;
    stream.zfree = zlibFree;
    stream.opaque = nullptr;
}

}  // namespace mevrolxx

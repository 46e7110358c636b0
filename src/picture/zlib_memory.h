// zlib's memory through operator new, like the rest of the run's, and the block the readers
// inflate into: shared by the PNG and the Aseprite reader and the PNG writer.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <limits>
#include <new>

namespace mevrolxx {

// Inflated data comes out in blocks of this size.
#ifndef MEVROLXX_FUZZ_BUILD
constexpr std::size_t inflateBlock = 64 * 1024;
#else
// The fuzz build's images are small and AddressSanitizer hands out each block as fresh memory;
// small blocks also make the fuzzer reach rows that span two of them.
constexpr std::size_t inflateBlock = 4 * 1024;
#endif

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

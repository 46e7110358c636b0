// Work cut into pieces that are made on several threads and used in order: the preview's image
// data, a stretch of rows deflated as one piece each.
//
// Design: the calling thread is worker 0; workers 1 and up run on threads from the platform
// (platform::startThread), as many as the caller asks for. Each worker claims the next piece,
// makes it into the caller's slot for that piece and marks it made; the calling thread hands the
// made pieces on in order, and makes pieces itself while the next one in order is not made yet.
// At most `window` pieces are made and not yet handed on, so the caller's memory is `window`
// slots. Which thread makes a piece never shows in the result: only the order of hand-on does.
#pragma once

#include <cstddef>

namespace mevrolxx {

// make(context, worker, piece) makes `piece` into slot piece % window, on the thread of
// `worker`; take(context, piece) then uses that slot on the calling thread, after which the
// slot may be made again. Both are called once for every piece.
struct PieceWork {
    void (*make)(void* context, std::size_t worker, std::size_t piece) = nullptr;
    void (*take)(void* context, std::size_t piece) = nullptr;
    void* context = nullptr;
};

// Makes pieces 0 to count - 1 with up to `workers` workers (at least the calling thread; a thread
// the system does not give leaves its share to the others) and takes them in order, holding at
// most `window` (at least 1) made and untaken. Returns when every piece has been taken and every
// thread has ended. When make or take throws, on any thread, no piece is started after that,
// every thread ends, and then the first exception goes on to the caller (std::bad_alloc also
// when the runner's own memory cannot be had).
void runPieces(const PieceWork& work, std::size_t count, std::size_t workers, std::size_t window);

}  // namespace mevrolxx

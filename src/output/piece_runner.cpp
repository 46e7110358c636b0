// Work cut into pieces that are made on several threads and used in order.
#include "output/piece_runner.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/platform.h"

namespace mevrolxx {

namespace {

// What the workers share; every field below the lock is read and written under it.
struct Pieces {
    const PieceWork& work;
    std::size_t count;
    std::size_t window;
    std::mutex lock;
    std::condition_variable changed;
    std::size_t claimed = 0;  // pieces handed to a worker so far, in order
    std::size_t taken = 0;    // pieces taken so far, in order
    std::vector<bool> made;   // by slot: made and not yet taken

    bool roomToClaim() const { return claimed < count && claimed < taken + window; }
};

struct Worker {
    Pieces* pieces;
    std::size_t index;
};

// A worker thread: claims pieces while there are any, waiting while the window is full.
void runWorker(void* argument) {
    const Worker& worker = *static_cast<Worker*>(argument);
    Pieces& pieces = *worker.pieces;
    for (;;) {
        std::size_t piece = 0;
        {
            std::unique_lock<std::mutex> hold(pieces.lock);
            pieces.changed.wait(
                hold, [&] { return pieces.claimed == pieces.count || pieces.roomToClaim(); });
            if (pieces.claimed == pieces.count) return;
            piece = pieces.claimed++;
        }
        pieces.work.make(pieces.work.context, worker.index, piece);
        {
            const std::lock_guard<std::mutex> hold(pieces.lock);
            pieces.made[piece % pieces.window] = true;
        }
        pieces.changed.notify_all();
    }
}

// The calling thread: takes the next piece as soon as it is made, and makes pieces itself while
// it waits for one.
void takeInOrder(Pieces& pieces) {
    std::unique_lock<std::mutex> hold(pieces.lock);
    while (pieces.taken < pieces.count) {
        const std::size_t next = pieces.taken;
        if (pieces.made[next % pieces.window]) {
            hold.unlock();
            pieces.work.take(pieces.work.context, next);
            hold.lock();
            pieces.made[next % pieces.window] = false;
            ++pieces.taken;
            pieces.changed.notify_all();
        } else if (pieces.roomToClaim()) {
            const std::size_t piece = pieces.claimed++;
            hold.unlock();
            pieces.work.make(pieces.work.context, 0, piece);
            hold.lock();
            pieces.made[piece % pieces.window] = true;
        } else {
            pieces.changed.wait(hold);
        }
    }
}

}  // namespace

void runPieces(const PieceWork& work, std::size_t count, std::size_t workers, std::size_t window) {
    Pieces pieces{work, count, std::max<std::size_t>(window, 1)};
    pieces.made.assign(pieces.window, false);
    const std::size_t threads = std::min(workers, count) > 1 ? std::min(workers, count) - 1 : 0;
    std::vector<Worker> others(threads);
    std::vector<platform::ThreadId> started;
    for (std::size_t k = 0; k < threads; ++k) {
        others[k] = {&pieces, k + 1};
        const platform::ThreadId thread = platform::startThread(runWorker, &others[k]);
        if (thread != platform::noThread) started.push_back(thread);
    }
    takeInOrder(pieces);
    for (const platform::ThreadId thread : started) platform::joinThread(thread);
}

}  // namespace mevrolxx

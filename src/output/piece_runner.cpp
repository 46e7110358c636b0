// Work cut into pieces that are made on several threads and used in order.
#include "output/piece_runner.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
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
    std::size_t claimed = 0;     // pieces handed to a worker so far, in order
    std::size_t taken = 0;       // pieces taken so far, in order
    std::vector<bool> made;      // by slot: made and not yet taken
    bool stopped = false;        // a step threw: no piece is claimed any more
    std::exception_ptr failure;  // what a worker thread's make threw, the first of them

    bool roomToClaim() const { return !stopped && claimed < count && claimed < taken + window; }
    bool nothingToClaim() const { return stopped || claimed == count; }
};

struct Worker {
    Pieces* pieces;
    std::size_t index;
};

// Stops the claiming of pieces and wakes everyone who waits.
void stop(Pieces& pieces) {
    {
        const std::lock_guard<std::mutex> hold(pieces.lock);
        pieces.stopped = true;
    }
    pieces.changed.notify_all();
}

// A worker thread: claims pieces while there are any, waiting while the window is full. What
// make throws cannot leave the thread: it is kept for the calling thread, and the run stops.
void runWorker(void* argument) {
    const Worker& worker = *static_cast<Worker*>(argument);
    Pieces& pieces = *worker.pieces;
    for (;;) {
        std::size_t piece = 0;
        {
            std::unique_lock<std::mutex> hold(pieces.lock);
            pieces.changed.wait(hold,
                                [&] { return pieces.nothingToClaim() || pieces.roomToClaim(); });
            if (pieces.nothingToClaim()) return;
            piece = pieces.claimed++;
        }
        try {
            pieces.work.make(pieces.work.context, worker.index, piece);
        } catch (...) {
            {
                const std::lock_guard<std::mutex> hold(pieces.lock);
                if (!pieces.failure) pieces.failure = std::current_exception();
            }
            stop(pieces);
            return;
        }
        {
            const std::lock_guard<std::mutex> hold(pieces.lock);
            pieces.made[piece % pieces.window] = true;
        }
        pieces.changed.notify_all();
    }
}

// The calling thread: takes the next piece as soon as it is made, and makes pieces itself while
// it waits for one; ends early when a worker thread failed.
void takeInOrder(Pieces& pieces) {
    std::unique_lock<std::mutex> hold(pieces.lock);
    while (pieces.taken < pieces.count && !pieces.stopped) {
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

// The worker threads of one run. However the run ends, by return or by a step that throws, they
// are stopped and joined before the pieces they use go out of scope.
class Crew {
public:
    explicit Crew(Pieces& pieces) : pieces_(pieces) {}
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    ~Crew() {
        stop(pieces_);
        for (const platform::ThreadId thread : started_) platform::joinThread(thread);
    }

    // Starts workers 1 to `threads`. Their room comes first: once one runs, nothing here may
    // throw before it is held for joining.
    void start(std::size_t threads) {
        others_.resize(threads);
        started_.reserve(threads);
        for (std::size_t k = 0; k < threads; ++k) {
            others_[k] = {&pieces_, k + 1};
            const platform::ThreadId thread = platform::startThread(runWorker, &others_[k]);
            if (thread != platform::noThread) started_.push_back(thread);
        }
    }

private:
    Pieces& pieces_;
    std::vector<Worker> others_;
    std::vector<platform::ThreadId> started_;
};

}  // namespace

void runPieces(const PieceWork& work, std::size_t count, std::size_t workers, std::size_t window) {
    Pieces pieces{work, count, std::max<std::size_t>(window, 1)};
    pieces.made.assign(pieces.window, false);
    const std::size_t threads = std::min(workers, count) > 1 ? std::min(workers, count) - 1 : 0;
    {
        Crew crew(pieces);
        crew.start(threads);
        takeInOrder(pieces);
    }
    if (pieces.failure) std::rethrow_exception(pieces.failure);
}

}  // namespace mevrolxx

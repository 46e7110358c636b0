// Pieces made on several threads and taken in order: each made once, taken in order, the window
// never overrun, on any number of threads or none.
#include "output/piece_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform_memory.h"
#include "support/counted_new.h"

namespace mevrolxx::testing {
namespace {

// What the pieces of one run saw. Slots hold the number of the piece made into them, -1 when
// free; the make side checks that its slot is free, the take side that it holds its piece.
struct Record {
    std::size_t window = 1;
    std::vector<std::atomic<long>> slots;
    std::vector<std::atomic<int>> makes;
    std::atomic<std::size_t> waiting{0};  // made and not yet taken
    std::atomic<std::size_t> mostWaiting{0};
    std::atomic<bool> slotInUse{false};
    std::vector<std::size_t> taken;
    std::vector<std::atomic<bool>> workerSeen;

    Record(std::size_t count, std::size_t workers, std::size_t slotCount)
        : window(slotCount), slots(slotCount), makes(count), workerSeen(workers) {
        for (auto& slot : slots) slot = -1;
    }
};

void make(void* context, std::size_t worker, std::size_t piece) {
    auto& record = *static_cast<Record*>(context);
    record.workerSeen[worker] = true;
    ++record.makes[piece];
    // Uneven work, so that the threads finish out of order.
    volatile unsigned spin = 0;
    for (unsigned k = 0; k < (piece * 7919u) % 5000u; k = k + 1) spin = spin + k;
    long expected = -1;
    if (!record.slots[piece % record.window].compare_exchange_strong(expected,
                                                                     static_cast<long>(piece))) {
        record.slotInUse = true;
    }
    const std::size_t now = ++record.waiting;
    std::size_t most = record.mostWaiting;
    while (now > most && !record.mostWaiting.compare_exchange_weak(most, now)) {
    }
}

void take(void* context, std::size_t piece) {
    auto& record = *static_cast<Record*>(context);
    record.taken.push_back(piece);
    if (record.slots[piece % record.window] != static_cast<long>(piece)) record.slotInUse = true;
    record.slots[piece % record.window] = -1;
    --record.waiting;
}

TEST(PieceRunner, EachPieceMadeOnceAndTakenInOrder) {
    struct Row {
        std::size_t count;
        std::size_t workers;
        std::size_t window;
        bool threads;  // whether the platform gives threads
    };
    const Row rows[] = {
        {0, 3, 6, true},   {1, 1, 1, true},   {10, 1, 1, true}, {300, 4, 8, true},
        {300, 8, 3, true}, {7, 16, 32, true}, {50, 4, 1, true}, {300, 4, 8, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.count << " pieces, " << row.workers << " workers, window " << row.window
                     << (row.threads ? "" : ", no threads"));
        Record record(row.count, row.workers, row.window);
        memory::World world;
        world.noThreads = !row.threads;
        memory::enterWorld(world);
        runPieces({make, take, &record}, row.count, row.workers, row.window);
        memory::leaveWorld();
        EXPECT_EQ(record.taken.size(), row.count);
        for (std::size_t k = 0; k < record.taken.size(); ++k) EXPECT_EQ(record.taken[k], k);
        for (std::size_t k = 0; k < row.count; ++k) EXPECT_EQ(record.makes[k], 1) << k;
        EXPECT_FALSE(record.slotInUse);
        EXPECT_LE(record.mostWaiting, row.window);
        EXPECT_EQ(record.waiting, 0u);
        if (!row.threads) {
            for (std::size_t w = 1; w < row.workers; ++w) EXPECT_FALSE(record.workerSeen[w]);
        }
    }
}

// A run whose step `throwing` throws once the piece `from` is reached. Every call notes whether
// it came after runPieces had ended, and makes take a while, so that a worker is still in one
// when the step throws.
struct Throwing {
    enum class Step { none, makeOnWorker, makeOnCaller, take };
    Step throwing = Step::none;
    std::size_t from = 0;
    std::atomic<bool> ended{false};
    std::atomic<bool> calledAfterEnd{false};
    std::atomic<std::size_t> taken{0};
};

// What a step throws: no memory of the run's is taken for it (a worker thread's allocations
// would race on the in-memory platform's count).
struct StepThrew {
    const char* step;
    std::size_t piece;
};

void throwingMake(void* context, std::size_t worker, std::size_t piece) {
    auto& run = *static_cast<Throwing*>(context);
    if (run.ended) run.calledAfterEnd = true;
    // The calling thread makes slowly, so that the workers get pieces too.
    std::this_thread::sleep_for(std::chrono::microseconds(worker == 0 ? 500 : 200));
    if (run.ended) run.calledAfterEnd = true;
    const bool onWorker = worker != 0;
    const bool throwsHere = onWorker ? run.throwing == Throwing::Step::makeOnWorker
                                     : run.throwing == Throwing::Step::makeOnCaller;
    if (throwsHere && piece >= run.from) {
        throw StepThrew{"make", piece};
    }
}

void throwingTake(void* context, std::size_t piece) {
    auto& run = *static_cast<Throwing*>(context);
    if (run.ended) run.calledAfterEnd = true;
    if (run.throwing == Throwing::Step::take && piece >= run.from) {
        throw StepThrew{"take", piece};
    }
    ++run.taken;
}

TEST(PieceRunner, AStepThatThrowsEndsEveryThreadBeforeItGoesOn) {
    struct Row {
        const char* name;
        Throwing::Step throwing;
        std::size_t from;
        const char* step;     // the step the exception comes from
        bool firstPieceOnly;  // only piece `from` can be the one that threw
    };
    const Row rows[] = {
        {"make on a worker thread", Throwing::Step::makeOnWorker, 3, "make", false},
        {"make on the calling thread", Throwing::Step::makeOnCaller, 2, "make", false},
        {"take of the first piece", Throwing::Step::take, 0, "take", true},
        {"take of a later piece", Throwing::Step::take, 5, "take", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Throwing run;
        run.throwing = row.throwing;
        run.from = row.from;
        memory::World world;
        memory::enterWorld(world);
        std::optional<StepThrew> caught;
        try {
            runPieces({throwingMake, throwingTake, &run}, 40, 4, 8);
        } catch (const StepThrew& thrown) {
            caught = thrown;
        }
        run.ended = true;
        const std::size_t running = world.threadsRunning;
        memory::leaveWorld();
        ASSERT_TRUE(caught.has_value());
        EXPECT_STREQ(caught->step, row.step);
        if (row.firstPieceOnly) {
            EXPECT_EQ(caught->piece, row.from);
        } else {
            EXPECT_GE(caught->piece, row.from);
        }
        EXPECT_EQ(running, 0u);
        EXPECT_LT(run.taken, 40u);
        // A worker still at work after the caller went on would note it here.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(run.calledAfterEnd);
    }
}

// The runner's own memory (its slots, its workers and their threads) failed at each allocation
// in turn: either the run completes, with fewer threads where a thread's memory failed, or
// std::bad_alloc comes out after every thread has ended.
TEST(PieceRunner, ItsOwnMemoryFailedInTurn) {
    if (!allocationsCanFail()) GTEST_SKIP() << "operator new is not the test program's own here";
    for (std::size_t failing = 1;; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing));
        Throwing run;
        memory::World world;
        world.failingAllocation = failing;
        memory::enterWorld(world);
        bool outOfMemory = false;
        try {
            runPieces({throwingMake, throwingTake, &run}, 20, 4, 8);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        run.ended = true;
        const std::size_t running = world.threadsRunning;
        const std::size_t allocations = world.allocations;
        memory::leaveWorld();
        EXPECT_EQ(running, 0u);
        EXPECT_EQ(run.taken, outOfMemory ? 0u : 20u);
        if (allocations < failing) break;
    }
}

}  // namespace
}  // namespace mevrolxx::testing

// Pieces made on several threads and taken in order: each made once, taken in order, the window
// never overrun, on any number of threads or none.
#include "output/piece_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "platform/platform_memory.h"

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

}  // namespace
}  // namespace mevrolxx::testing

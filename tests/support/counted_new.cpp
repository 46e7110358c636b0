// The test program's own allocation functions: each asks the in-memory platform whether it may
// go ahead, so that a test can make any one allocation of a run fail (World::failingAllocation).
// Outside a run, or with no failure asked for, they are malloc and free.
#include <atomic>
#include <cstdlib>
#include <new>

#include "support/counted_new.h"

#include "platform/platform_memory.h"

namespace {

std::atomic<std::size_t> failedSize{0};

void* allocate(std::size_t size) noexcept {
    if (!mevrolxx::memory::takeAllocation()) {
        failedSize = size;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
    void* block = allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

bool mevrolxx::testing::allocationsCanFail() {
    memory::World world;
    world.failingAllocation = 1;
    memory::enterWorld(world);
    bool failed = false;
    try {
        ::operator delete(::operator new(16));
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    memory::leaveWorld();
    return failed;
}

std::size_t mevrolxx::testing::lastFailedSize() {
    return failedSize;
}

// CBlockPool: small blocks of exact sizes for the objects a drawing holds by the
// hundred thousand (figures, their mesh chains). The C heap rounds every block up to a
// 16-byte step and adds a word of its own; here a size class is kept for every 8-byte
// step up to kMaxBytes, its slots carved from slabs of kSlabBytes taken from
// ::operator new and its freed slots kept on a list threaded through them. Larger
// requests go straight to ::operator new and ::operator delete.
//
// A slot is aligned to 16 bytes when its size is a multiple of 16 and to 8 otherwise:
// what an object of that size can need, since an object's size is a multiple of its
// alignment. A slab is carved from its start as slots are taken, so the pages of a slab
// nobody has reached yet stay untouched (and not resident).
//
// Thread safe (see Hold). Out of memory, take throws std::bad_alloc as ::operator new
// does (the slabs come from it, so its new-handler runs first). Under AddressSanitizer
// every request goes to ::operator new and ::operator delete, so that a use after free
// is still caught.
#pragma once

#include <cstddef>

class CBlockPool {
public:
    static constexpr std::size_t kMaxBytes = 512;
    static constexpr std::size_t kSlabBytes = std::size_t(64) << 10;
    // False under AddressSanitizer, where every request passes straight through.
    static const bool kPooled;

    // A block of at least `bytes` bytes (at least one byte when 0 is asked for).
    static void* take(std::size_t bytes);
    // Gives back a block take made; `bytes` is the size it was asked for. Null is ignored.
    static void give(void* p, std::size_t bytes) noexcept;
    // Gives back to the heap every slab none of whose slots is taken (as when a
    // drawing goes); the slabs that hold a taken slot stay as they are. Passes over
    // every freed slot: for when a drawing is done with, not for every request.
    static void trim() noexcept;
    // The bytes of the slabs held, taken slots or not.
    static std::size_t heldBytes() noexcept;

    // While one lives, the thread that made it holds the pool: its requests skip the
    // pool's lock (an exchange that waits for the thread's pending writes), and other
    // threads' requests wait until it ends. For a long run of requests on one thread:
    // a drawing's reading makes two for every figure. Holds nest.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
};

#pragma once

#include <atomic>
#include <cstdint>

// The newest value of one writer thread for one reader thread, without a
// lock and without waiting on either side: three slots, of which the writer
// holds one, the reader one, and the third sits between them. The writer
// fills its slot and swaps it into the middle; the reader swaps the middle
// for its own slot when the middle holds something newer. Neither ever
// touches the slot the other holds, so a reader never sees half of one
// value and half of another, however often the writer writes.
template <typename T> class LatestValue
{
public:
    explicit LatestValue (const T& initial = T())
    {
        for (auto& slot : slots)
            slot = initial;
    }

    // Writer thread: fill writeSlot(), then publish() it.
    T& writeSlot() { return slots[back]; }
    void publish() { back = (uint8_t) (middle.exchange ((uint8_t) (back | fresh), std::memory_order_acq_rel) & index); }

    // Reader thread: takes the newest published value into readSlot() and
    // returns true, or returns false when nothing new was published.
    bool fetch()
    {
        if ((middle.load (std::memory_order_relaxed) & fresh) == 0)
            return false;
        front = (uint8_t) (middle.exchange (front, std::memory_order_acq_rel) & index);
        return true;
    }
    const T& readSlot() const { return slots[front]; }

private:
    static constexpr uint8_t index = 3, fresh = 4;

    T slots[3];
    std::atomic<uint8_t> middle { 1 };
    uint8_t back = 0;  // the writer's
    uint8_t front = 2; // the reader's
};

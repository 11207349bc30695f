// The memory a large MIDI file takes to read, measured as the address space
// a child process is given (setrlimit). AddressSanitizer reserves far more
// address space than any such limit, so its builds skip these tests.

#include "JuceMidiReading.h"
#include "MidiInput.h"
#include "RenderTestSupport.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>

namespace render
{
namespace
{
// The address space in use, from /proc/self/status.
size_t addressSpaceInUse()
{
    std::ifstream status ("/proc/self/status");
    std::string key;
    size_t kilobytes = 0;
    while (status >> key)
        if (key == "VmSize:" && status >> kilobytes)
            return kilobytes * 1024;
    return 0;
}

// Takes up the memory the heap holds free, which earlier tests left there:
// it counts as address space in use and would be room beyond the limit.
void takeUpFreeHeap()
{
    // The smallest blocks fit into every free piece; a piece too small for
    // one is left.
    for (size_t round = 0, free = 0; round < 4 && (free = mallinfo2().fordblks) > 64 * 1024; ++round)
        for (size_t i = 0; i < free / 32; ++i)
            if (malloc (1) == nullptr)
                return;
}

// Runs check in a child process that may take `extra` bytes of address space
// beyond what it holds; the child's exit status is check's result, -1 when
// the child could not be run, was not limited or died.
int exitStatusWithin (size_t extra, const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child == 0)
    {
        takeUpFreeHeap();
        const rlimit limit { addressSpaceInUse() + extra, RLIM_INFINITY };
        _exit (setrlimit (RLIMIT_AS, &limit) == 0 ? check() : 255);
    }
    int status = 0;
    if (child <= 0 || waitpid (child, &status, 0) != child || ! WIFEXITED (status) || WEXITSTATUS (status) == 255)
        return -1;
    return WEXITSTATUS (status);
}

// True when check returned true within `extra` bytes. Out of memory, the
// child dies or returns false.
bool passesWithin (size_t extra, const std::function<bool()>& check)
{
    return exitStatusWithin (extra, [&check] { return check() ? 0 : 1; }) == 0;
}

class LargeMidiFile : public ::testing::Test
{
public:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
        file = test::eventsAtOneInstant (count, true);
    }

    // 18 MB: six million events, note-ons and note-offs at one instant, so
    // that the track is also put into JUCE's order.
    const size_t count = 6'000'000;
    std::vector<uint8_t> file;
};

TEST_F (LargeMidiFile, takesAtMostEightBytesPerByteToRead)
{
    EXPECT_TRUE (passesWithin (8 * file.size(),
                               [this]
                               {
                                   MidiInput input;
                                   return readMidiInput (file.data(), file.size(), 48000.0, input).isEmpty() &&
                                          input.events.size() == count;
                               }));
}

TEST_F (LargeMidiFile, thatDoesNotFitIsRefusedWithAMessage)
{
    EXPECT_TRUE (passesWithin (file.size() / 2,
                               [this]
                               {
                                   MidiInput input;
                                   return readMidiInput (file.data(), file.size(), 48000.0, input)
                                       .contains ("not enough memory for the MIDI file's 6000000 events");
                               }));
}

// JUCE's reading of a file with short messages only, each event as its
// sample (8 bytes) and its message (4 bytes, the first byte lowest), in
// memory shared with a child process that reads it: this process keeps no
// freed memory of JUCE's that a reader run under a limit could use.
class JuceReadingOfShortMessages
{
public:
    JuceReadingOfShortMessages (const std::vector<uint8_t>& file, size_t count)
        : bytes (16 + count * entryBytes)
    {
        void* mapped = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        shared = static_cast<uint8_t*> (mapped);
        auto read = [&]
        {
            reference::Reading juces;
            if (! reference::readWithJuce (file.data(), file.size(), 48000.0, juces) || juces.error.isNotEmpty() ||
                juces.events.size() != count)
                return 1;
            auto* out = put (put (shared, (uint64_t) juces.endSample), (uint64_t) count);
            for (const auto& [sample, message] : juces.events)
            {
                if (message.size() > 3)
                    return 1;
                uint32_t packed = 0;
                for (size_t i = 0; i < message.size(); ++i)
                    packed |= (uint32_t) message[i] << (8 * i);
                out = put (put (out, (uint64_t) sample), packed);
            }
            return 0;
        };
        const size_t unlimited = SIZE_MAX / 2;
        made = exitStatusWithin (unlimited, read) == 0;
    }
    ~JuceReadingOfShortMessages()
    {
        if (shared != nullptr)
            munmap (shared, bytes);
    }

    bool made = false;

    // Whether the reader placed the same events; takes no memory, for a
    // child at its limit.
    bool equals (const MidiInput& input) const
    {
        const uint8_t* in = shared;
        const auto endSample = get<uint64_t> (in);
        const auto count = get<uint64_t> (in);
        if (input.endSample != (juce::int64) endSample || input.events.size() != count)
            return false;
        uint8_t shortMessage[3];
        size_t size = 0;
        for (const auto& e : input.events)
        {
            const auto* message = input.bytesOf (e, shortMessage, size);
            const auto sample = get<uint64_t> (in);
            const auto packed = get<uint32_t> (in);
            if (e.sample != sample || size > 3)
                return false;
            for (size_t i = 0; i < size; ++i)
                if (message[i] != (uint8_t) (packed >> (8 * i)))
                    return false;
        }
        return true;
    }

private:
    static constexpr size_t entryBytes = 12;

    template <typename T> static uint8_t* put (uint8_t* out, T value)
    {
        std::memcpy (out, &value, sizeof (value));
        return out + sizeof (value);
    }
    template <typename T> static T get (const uint8_t*& in)
    {
        T value;
        std::memcpy (&value, in, sizeof (value));
        in += sizeof (value);
        return value;
    }

    size_t bytes;
    uint8_t* shared = nullptr;
};

// JUCE's order of notes among controllers at one time depends on every step
// of its sort. Whatever memory is free, the file reads in that order or is
// refused with a message: from too little for the events, past the room
// their sort needs, to plenty.
TEST (MidiInputUnderMemoryLimits, readsInJucesOrderOrIsRefusedWithAMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    const size_t count = 400'000;
    const auto file = test::notesAmongControllers (count, 10, 60, 1);
    const JuceReadingOfShortMessages juces (file, count);
    ASSERT_TRUE (juces.made);

    enum Outcome
    {
        inJucesOrder,
        inAnotherOrder,
        refused
    };
    auto readAndCompare = [&]
    {
        MidiInput input;
        const auto error = readMidiInput (file.data(), file.size(), 48000.0, input);
        if (error.isNotEmpty())
            return error.contains ("not enough memory") ? refused : inAnotherOrder;
        return juces.equals (input) ? inJucesOrder : inAnotherOrder;
    };
    int read = 0, refusals = 0;
    for (size_t eighths = 32; eighths <= 128; eighths += 4)
    {
        const int outcome = exitStatusWithin (count * eighths / 8, readAndCompare);
        ASSERT_TRUE (outcome == inJucesOrder || outcome == refused)
            << "with " << eighths / 8.0
            << " bytes an event to spare: " << (outcome == inAnotherOrder ? "another order" : "the reader died");
        (outcome == inJucesOrder ? read : refusals) += 1;
    }
    // The range must reach from refusal to reading.
    EXPECT_GT (read, 0);
    EXPECT_GT (refusals, 0);
}
} // namespace
} // namespace render

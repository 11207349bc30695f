// The memory a large MIDI file takes to read, measured as the address space
// a child process is given (setrlimit). AddressSanitizer reserves far more
// address space than any such limit, so its builds skip these tests.

#include "MidiInput.h"
#include "RenderTestSupport.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs check in a child process that may take `extra` bytes of address space
// beyond what it holds; true when check returned true. Out of memory, the
// child dies or returns false.
bool passesWithin (size_t extra, const std::function<bool()>& check)
{
    const pid_t child = fork();
    if (child == 0)
    {
        const rlimit limit { addressSpaceInUse() + extra, RLIM_INFINITY };
        _exit (setrlimit (RLIMIT_AS, &limit) == 0 && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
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
} // namespace
} // namespace render

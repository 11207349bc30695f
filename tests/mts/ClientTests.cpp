/*
 * Exercises the kit's client calls in three setups. With no library loaded, each registered
 * client's own record answers. With a fake master library loaded by path, the FakeMaster controls
 * set its connection, tables and scale name. With a partial build of that fake, several entry
 * points are absent. Each fixture registers one client in SetUp and deregisters it in TearDown, so
 * a test that deregisters that client itself sets it to null first. The fake's state is reset when
 * FakeMaster is constructed, before SetUp loads the library, so every fake-master test starts
 * disconnected with both counters at zero.
 */
#include "AllocationCounter.h"
#include "FakeMaster.h"
#include "mts/MTSClient.h"
#include "mts/MTSLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Reference 12-TET frequency with note 69 at 440 Hz; each semitone multiplies by the twelfth root
// of two, so note 81 gives 880 Hz.
double twelveTet (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// Single note change: note 69 to semitone 45 (110 Hz).
const std::vector<uint8_t> note69To110Hz = { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 69, 45, 0x00, 0x00, 0xF7 };

class MtsWithoutLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Unloading first keeps a library loaded by an earlier test from answering for this
        // client.
        mts::unloadLibraryForTests();
        client = mts::registerClient();
    }

    void TearDown() override { mts::deregisterClient (client); }

    MTSClient* client = nullptr;
};

// The fake master loaded through the kit's loader, one client registered.
class MtsWithFakeMaster : public ::testing::Test
{
protected:
    // MtsWithPartialLibrary passes the partial build's path here; the default opens the full fake,
    // and both the controls and the loader use whichever path is given.
    explicit MtsWithFakeMaster (const char* path = FAKE_MTS_MASTER_PATH)
        : libraryPath (path)
        , fake (path)
    {
    }

    void SetUp() override
    {
        // Asserting in SetUp stops the test before registering when the fake or one of its
        // controls could not be found, so no test runs against a fake it cannot drive.
        ASSERT_TRUE (fake.isComplete());
        ASSERT_TRUE (mts::loadLibraryForTests (libraryPath));
        client = mts::registerClient();
    }

    void TearDown() override
    {
        mts::deregisterClient (client);
        // Deregistering before unloading keeps the deregistration going to the loaded library,
        // where the fake counts it.
        mts::unloadLibraryForTests();
    }

    const char* libraryPath;
    FakeMaster fake;
    MTSClient* client = nullptr;
};

class MtsWithPartialLibrary : public MtsWithFakeMaster
{
protected:
    MtsWithPartialLibrary()
        : MtsWithFakeMaster (FAKE_MTS_PARTIAL_PATH)
    {
    }
};
} // namespace

TEST_F (MtsWithoutLibrary, recordAnswersTwelveTetOnEveryChannel)
{
    ASSERT_NE (client, nullptr);
    // Without a master the record gives the same 12-TET values whatever the channel, including 0
    // and 16.
    for (int channel : { 0, 1, 10, 16 })
    {
        EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, channel), 440.0);
        EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 60, channel), 261.6255653005986);
        EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 0, channel), 8.175798915643707);
        EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 127, channel), 12543.853951415975);
    }
    EXPECT_STREQ (mts::scaleName (client), "12-TET");
    EXPECT_FALSE (mts::hasMaster (client));
}

TEST_F (MtsWithoutLibrary, noteNumbersWrapAndStrayChannelsAreHarmless)
{
    // Note numbers are taken modulo 128: 69 + 128 = 197 lands on 69, and -1 lands on 127; channels
    // outside 1..16 still get an answer.
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69 + 128, 1), 440.0);
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, -1, 1), twelveTet (127));
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 17), 440.0);
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, -5), 440.0);
}

TEST_F (MtsWithoutLibrary, unopenableLibraryLeavesNoEntryPoint)
{
    // A failed load must leave every entry point null, and a client registered afterwards still
    // gets 12-TET from its record.
    EXPECT_FALSE (mts::loadLibraryForTests ("/nonexistent/libMTS.so"));
    const mts::Library& lib = mts::library();
    EXPECT_EQ (lib.handle, nullptr);
    EXPECT_EQ (lib.registerClient, nullptr);
    EXPECT_EQ (lib.hasMaster, nullptr);
    EXPECT_EQ (lib.tuningTable, nullptr);

    MTSClient* another = mts::registerClient();
    EXPECT_DOUBLE_EQ (mts::noteFrequency (another, 69, 1), 440.0);
    mts::deregisterClient (another);
}

TEST_F (MtsWithoutLibrary, recordsKeepTheirOwnTuning)
{
    // Each client has its own record: a SysEx retune sent to one leaves the other at 12-TET.
    MTSClient* other = mts::registerClient();
    mts::parseSysex (client, note69To110Hz.data(), note69To110Hz.size());
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 1), 110.0);
    EXPECT_DOUBLE_EQ (mts::noteFrequency (other, 69, 1), 440.0);
    mts::deregisterClient (other);
}

TEST (MtsNullClient, answersTwelveTetAndIgnoresEverythingElse)
{
    // A null client gets the 12-TET defaults and no master, and parsing SysEx for it or
    // deregistering it must not crash.
    EXPECT_FALSE (mts::hasMaster (nullptr));
    EXPECT_DOUBLE_EQ (mts::noteFrequency (nullptr, 69, 1), 440.0);
    EXPECT_STREQ (mts::scaleName (nullptr), "12-TET");
    mts::parseSysex (nullptr, note69To110Hz.data(), note69To110Hz.size());
    mts::deregisterClient (nullptr);
}

TEST_F (MtsWithFakeMaster, registrationAndDeregistrationReachTheLibrary)
{
    // The fixture's own registerClient call is the first registration counted.
    EXPECT_EQ (fake.registrations(), 1);
    MTSClient* second = mts::registerClient();
    EXPECT_EQ (fake.registrations(), 2);
    mts::deregisterClient (second);
    EXPECT_EQ (fake.deregistrations(), 1);
    mts::deregisterClient (client);
    // Cleared so that TearDown's deregisterClient gets null, which must not count a third
    // deregistration.
    client = nullptr;
    EXPECT_EQ (fake.deregistrations(), 2);
}

TEST_F (MtsWithFakeMaster, withoutConnectedMasterTheRecordAnswers)
{
    // The library is loaded but its master is disconnected, so the record answers, and SysEx still
    // retunes that record.
    EXPECT_FALSE (mts::hasMaster (client));
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 0), 440.0);
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 3), 440.0);
    EXPECT_STREQ (mts::scaleName (client), "12-TET");

    mts::parseSysex (client, note69To110Hz.data(), note69To110Hz.size());
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 1), 110.0);
}

TEST_F (MtsWithFakeMaster, connectedMasterAnswersFromItsTable)
{
    fake.setConnected (true);
    EXPECT_TRUE (mts::hasMaster (client));
    for (int note : { 0, 60, 69, 127 })
    {
        EXPECT_DOUBLE_EQ (mts::noteFrequency (client, note, 0), FakeMaster::singleTable (note));
        EXPECT_DOUBLE_EQ (mts::noteFrequency (client, note, 5), FakeMaster::singleTable (note));
    }
    EXPECT_STREQ (mts::scaleName (client), "Fake Scale");

    // The master's tuning takes precedence over what SysEx did to the record.
    mts::parseSysex (client, note69To110Hz.data(), note69To110Hz.size());
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 1), FakeMaster::singleTable (69));

    // Disconnecting hands the answers back to the record, which kept the 110 Hz retune sent while
    // the master was connected.
    fake.setConnected (false);
    EXPECT_FALSE (mts::hasMaster (client));
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 1), 110.0);
    EXPECT_STREQ (mts::scaleName (client), "12-TET");
}

TEST_F (MtsWithFakeMaster, multiChannelTuningFollowsTheChannelNumber)
{
    fake.setConnected (true);
    fake.setMultiChannel (0, true);  // MIDI channel 1
    fake.setMultiChannel (2, true);  // MIDI channel 3
    fake.setMultiChannel (15, true); // MIDI channel 16

    struct Case
    {
        int channel;
        double expected;
    };
    // noteFrequency takes 1-based MIDI channels and the fake's multi-channel index is 0-based, so
    // channel 3 reads index 2. Channels 2 and 4 have multi-channel tuning off, and 0, 17 and -1
    // are not channels, so all of them read the single table.
    const Case cases[] = {
        { 1, FakeMaster::channelTable (0, 64) },   { 2, FakeMaster::singleTable (64) },
        { 3, FakeMaster::channelTable (2, 64) },   { 4, FakeMaster::singleTable (64) },
        { 16, FakeMaster::channelTable (15, 64) }, { 0, FakeMaster::singleTable (64) },
        { 17, FakeMaster::singleTable (64) },      { -1, FakeMaster::singleTable (64) },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 64, c.channel), c.expected) << "channel " << c.channel;
}

TEST_F (MtsWithFakeMaster, nullTablesAndNamesFallBackToTheRecord)
{
    fake.setConnected (true);
    fake.setMultiChannel (2, true);
    // With null tables, even a connected master defers to the record. Note 69 is 110 Hz from the
    // SysEx on every channel, note 60 stays 12-TET, and a null name gives 12-TET.
    fake.setNullTables (true);
    fake.setScaleName (nullptr);

    mts::parseSysex (client, note69To110Hz.data(), note69To110Hz.size());
    EXPECT_TRUE (mts::hasMaster (client));
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 0), 110.0);
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 69, 3), 110.0);
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 60, 3), twelveTet (60));
    EXPECT_STREQ (mts::scaleName (client), "12-TET");
}

TEST_F (MtsWithFakeMaster, masterScaleNameIsPassedThrough)
{
    fake.setConnected (true);
    // 63 characters is the longest name the fake's 64-byte buffer holds; an empty name is passed
    // through as it is rather than replaced by 12-TET.
    const std::string longName (63, 'x');
    fake.setScaleName (longName.c_str());
    EXPECT_EQ (std::string (mts::scaleName (client)), longName);
    fake.setScaleName ("");
    EXPECT_STREQ (mts::scaleName (client), "");
}

TEST_F (MtsWithFakeMaster, audioThreadCallsDoNotAllocate)
{
    fake.setConnected (true);
    fake.setMultiChannel (2, true);
    const std::vector<uint8_t> scaleOctave = { 0xF0, 0x7F, 0x00, 0x08, 0x08, 0x03, 0x7F, 0x7F, 0x40, 0x40, 0x40,
                                               0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x72, 0x40, 0x40, 0xF7 };
    double sum = 0.0;
    // The scope counts allocations from here on, so none of the following may allocate: parsing
    // both messages, lookups on every channel including 0 and 16, and the lookup after
    // disconnecting.
    AllocationScope scope;
    mts::parseSysex (client, note69To110Hz.data(), note69To110Hz.size());
    mts::parseSysex (client, scaleOctave.data(), scaleOctave.size());
    for (int channel = 0; channel <= 16; ++channel)
        sum += mts::noteFrequency (client, 69, channel);
    fake.setConnected (false);
    sum += mts::noteFrequency (client, 69, 1);
    EXPECT_EQ (scope.count(), 0);
    // Checking the sum keeps the lookup results in use.
    EXPECT_GT (sum, 0.0);
}

TEST_F (MtsWithPartialLibrary, missingEntryPointsAreSkipped)
{
    // The partial build has no registration entry point, so the fixture's registerClient never
    // reached the fake, while deregistration exists and is counted below.
    EXPECT_EQ (fake.registrations(), 0);
    const mts::Library& lib = mts::library();
    EXPECT_EQ (lib.registerClient, nullptr);
    EXPECT_EQ (lib.useMultiChannelTuning, nullptr);
    EXPECT_EQ (lib.multiChannelTuningTable, nullptr);
    EXPECT_EQ (lib.scaleName, nullptr);

    // The master test and the single table are present, so a connected master still answers.
    // Channel 3 ignores multi-channel mode, though, and the name falls back to 12-TET.
    fake.setConnected (true);
    fake.setMultiChannel (2, true);
    EXPECT_TRUE (mts::hasMaster (client));
    EXPECT_DOUBLE_EQ (mts::noteFrequency (client, 64, 3), FakeMaster::singleTable (64));
    EXPECT_STREQ (mts::scaleName (client), "12-TET");

    mts::deregisterClient (client);
    client = nullptr;
    EXPECT_EQ (fake.deregistrations(), 1);
}

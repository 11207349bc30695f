/*
 * Builds an AlphaJuno from nullptr and expects its chordCount to be 3.
 */
#include "engine/AlphaJuno.h"

#include <gtest/gtest.h>

TEST (EngineSmoke, builds)
{
    AlphaJuno engine (nullptr);
    EXPECT_EQ (engine.chordCount, 3);
}

/*
 * Builds one processor through the fixture and checks its reported name.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

TEST (Smoke, builds)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getName(), "Halvorn1x");
}

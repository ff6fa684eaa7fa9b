// A GoogleTest program whose cases pass, skip themselves and fail, for the
// test of the verdict that a cross build's tests get.

#include <gtest/gtest.h>

TEST(Probe, Passes) { SUCCEED(); }

TEST(Probe, Skips) { GTEST_SKIP() << "as a case does where it cannot run"; }

TEST(Probe, Fails) { ADD_FAILURE() << "as a case does that finds a fault"; }

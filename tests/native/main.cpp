/* main.cpp: runs the native suite, each test on a freshly loaded module. */
#include <gtest/gtest.h>

#include "fixture.h"

namespace {
struct fresh_state : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { fresh_module(); }
};
} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new fresh_state);
    return RUN_ALL_TESTS();
}

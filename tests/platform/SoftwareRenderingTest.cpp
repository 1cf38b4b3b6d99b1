// The software renderer's thread count: ours unless the user chose one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win32/WindowInternal.h"

namespace {

TEST(SoftwareRendering, OurThreadCountUnlessTheUserChoseOne)
{
    unsetenv("LP_NUM_THREADS");
    platform_internal::TuneForSoftwareRendering();
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");  // rasterised on the drawing thread

    setenv("LP_NUM_THREADS", "7", 1);
    platform_internal::TuneForSoftwareRendering();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
}

}  // namespace

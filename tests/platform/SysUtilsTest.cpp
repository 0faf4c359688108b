#include "platform/SysUtils.h"

#include <gtest/gtest.h>

TEST(SysUtils, Placeholder) { EXPECT_EQ(platform::FloatToStr(250.0), "250"); }

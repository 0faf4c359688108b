/*
 * Provokes floating point errors at run time and checks which exception RaiseFloatingPointErrors
 * makes of the raised flags. The flags persist between operations, so the first test clears them
 * before it starts and each raise must leave them clear for the next step.
 */
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace platform;

namespace {

// volatile keeps the compiler from working out the divisions and products itself, which would
// raise no flag at run time.
volatile double Zero = 0.0;
volatile double Huge = std::numeric_limits<double>::max();

std::string RaisedMessage()
{
    try {
        RaiseFloatingPointErrors();
    } catch (const EMathError& e) {
        return e.Message();
    }
    return "";
}

}  // namespace

TEST(FloatingPoint, EachRaisedFlagBecomesItsExceptionAndIsCleared)
{
    ClearFloatingPointErrors();
    EXPECT_FALSE(FloatingPointErrorRaised());
    EXPECT_EQ(RaisedMessage(), "");

    volatile double r = 1.0 / Zero;
    EXPECT_TRUE(FloatingPointErrorRaised());
    EXPECT_EQ(RaisedMessage(), "Floating point division by zero");
    EXPECT_FALSE(FloatingPointErrorRaised());

    r = Zero / Zero;
    EXPECT_EQ(RaisedMessage(), "Invalid floating point operation");

    r = Huge * 2.0;
    EXPECT_EQ(RaisedMessage(), "Floating point overflow");

    // An infinity from a division by zero that then gives a NaN reports the
    // division, where the chain began.
    r = 1.0 / Zero;
    // Infinity minus infinity raises the invalid flag while the division flag is still set; the
    // division must win.
    r = r - r;
    EXPECT_EQ(RaisedMessage(), "Floating point division by zero");
    (void)r;
}

TEST(FloatingPoint, ClearForgetsEarlierFlags)
{
    volatile double r = std::sqrt(-Huge);
    (void)r;
    ClearFloatingPointErrors();
    EXPECT_NO_THROW(RaiseFloatingPointErrors());
}

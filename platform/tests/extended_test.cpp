#include "platform/extended.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

// 1 + 2^-63 must be representable: the significand has 64 bits.
TEST(Extended, SignificandHoldsSixtyFourBits) {
  volatile platform::extended one = 1.0L;
  volatile platform::extended tiny = 0x1p-63L;
  EXPECT_NE(one + tiny, one);
  volatile platform::extended tinier = 0x1p-64L;
  EXPECT_EQ(one + tinier, one);  // ties to even
}

#include "numlib/edit_distance.h"

#include <gtest/gtest.h>

#include <string>

namespace numlib {
namespace {

TEST(EditDistance, Cases) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"kitten", "sitting", 3},
      {"", "abc", 3},
      {"abc", "", 3},
      {"abc", "ABC", 3},
      {"", "", 0},
      {"same", "same", 0},
      {"flaw", "lawn", 2},
      {"intention", "execution", 5},
      {"a", "b", 1},
      {"ab", "ba", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tdistance::EditDistance(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(Tdistance::EditDistance(c.b, c.a), c.expected) << c.b << " / " << c.a;
  }
  // Bytes, including zero bytes and bytes above 127.
  EXPECT_EQ(Tdistance::EditDistance(std::string("a\0b", 3), std::string("a\xff"
                                                                        "b",
                                                                        3)),
            1);
  EXPECT_EQ(Tdistance().Minimum3(3, -1, 2), -1);
}

// Two 10,000-character texts: the table is never held whole (two rows of
// 10,001 integers). Known answers: a string against its rotation by one
// character costs 2; against a text sharing no character, its length.
TEST(EditDistance, LongTexts) {
  std::string a(10000, ' ');
  for (int i = 0; i < 10000; ++i) a[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  const std::string rotated = a.substr(1) + a[0];
  EXPECT_EQ(Tdistance::EditDistance(a, rotated), 2);
  EXPECT_EQ(Tdistance::EditDistance(a, std::string(10000, '#')), 10000);
  EXPECT_EQ(Tdistance::EditDistance(a, a.substr(0, 4000)), 6000);
}

}  // namespace
}  // namespace numlib

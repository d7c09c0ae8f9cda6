/*
 * Checks FixedFormatWriter fields. Values are right-aligned to the width, reals are rounded to
 * their decimals, and the zero before the point is dropped when it would not fit. Asterisks fill
 * the whole width on overflow, and non-finite reals throw EngineError. Also checks the record
 * layout of FormatSampleSizeRecords.
 */
#include "engines/fixed_format_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engines/engine_error.h"
#include "engines/sample_size_record.h"

namespace engines {
namespace {

struct FixedCase {
  double value;
  int width, decimals;
  const char* expected;
};

TEST(FixedFormatWriter, FixedFieldsRoundAlignAndOverflow) {
  // Rounding goes by the value at the last decimal: 0.787424999 gives 0.78742, while 0.787425001
  // gives 0.78743. For -0.5 at width 7, "-0.50000" needs 8 characters, so the zero goes. 123.5
  // needs 9, so all 8 places become asterisks.
  const FixedCase cases[] = {
      {0.78742, 8, 5, " 0.78742"},
      {0.787424999, 8, 5, " 0.78742"},
      {0.787425001, 8, 5, " 0.78743"},
      {1.0, 8, 5, " 1.00000"},
      {0.0, 8, 5, " 0.00000"},
      {0.999996, 8, 5, " 1.00000"},
      {-0.5, 8, 5, "-0.50000"},
      {-0.5, 7, 5, "-.50000"},  // no room for the zero before the point
      {0.5, 6, 5, ".50000"},
      {12.5, 8, 5, "12.50000"},
      {123.5, 8, 5, "********"},  // too wide
      {-10.0, 8, 5, "********"},
      {1e300, 8, 5, "********"},
      {0.123456789012, 20, 12, "      0.123456789012"},
      {2.5, 20, 4, "              2.5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A fresh writer for each case, so Text holds that one field only.
    FixedFormatWriter w;
    w.Fixed(c.value, c.width, c.decimals);
    EXPECT_EQ(w.Text(), c.expected);
  }
}

struct IntegerCase {
  long long value;
  int width;
  const char* expected;
};

TEST(FixedFormatWriter, IntegerFieldsAlignAndOverflow) {
  const IntegerCase cases[] = {
      {17, 5, "   17"},    {-1, 6, "    -1"},    {99999, 5, "99999"}, {100000, 5, "*****"},
      {-9999, 5, "-9999"}, {-10000, 5, "*****"}, {0, 1, "0"},
  };
  for (const auto& c : cases) {
    FixedFormatWriter w;
    w.Integer(c.value, c.width);
    EXPECT_EQ(w.Text(), c.expected);
  }
}

TEST(FixedFormatWriter, NonFiniteValuesAreRefused) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    FixedFormatWriter w;
    // NaN and both infinities throw rather than printing asterisks.
    EXPECT_THROW(w.Fixed(bad, 8, 5), EngineError);
  }
}

TEST(SampleSizeRecord, IsFortyFiveCharactersAndCrLf) {
  const SampleSizeRow rows[] = {{17, 1, 0.78742}, {1, -1, 0.0}, {2000, 30000, 1.0}, {100000, 1234567, 0.5}};
  const std::string text = FormatSampleSizeRecords(rows);
  // Each record is 6 blanks, a 5-wide integer, 10 blanks, a 6-wide integer, 10 blanks and an
  // 8-wide real with 5 decimals: 45 characters. 100000 overflows the 5-wide field and 1234567 the
  // 6-wide one.
  EXPECT_EQ(text,
            "         17               1           0.78742\r\n"
            "          1              -1           0.00000\r\n"
            "       2000           30000           1.00000\r\n"
            "      *****          ******           0.50000\r\n");
}

}  // namespace
}  // namespace engines

/*
 * Builds fixed-column text records: each call appends one right-aligned field to text_, and
 * EndRecord closes the record with CR LF. A value too wide for its field fills that field with
 * asterisks instead of widening it, so the later columns keep their positions.
 */
#include "engines/fixed_format_writer.h"

#include <cmath>
#include <cstdio>

#include "engines/engine_error.h"

namespace engines {

FixedFormatWriter& FixedFormatWriter::Blanks(int count) {
  if (count > 0) text_.append(static_cast<std::size_t>(count), ' ');
  return *this;
}

// Example: "42" in width 5 gives three blanks and then 42; "123456" in width 5 gives five
// asterisks.
void FixedFormatWriter::Field(const std::string& digits, int width) {
  if (static_cast<int>(digits.size()) > width) {
    text_.append(static_cast<std::size_t>(width), '*');
  } else {
    Blanks(width - static_cast<int>(digits.size()));
    text_ += digits;
  }
}

FixedFormatWriter& FixedFormatWriter::Integer(long long value, int width) {
  Field(std::to_string(value), width);
  return *this;
}

FixedFormatWriter& FixedFormatWriter::Fixed(double value, int width, int decimals) {
  // Throwing here makes a run with a non-finite result write nothing.
  if (!std::isfinite(value)) {
    throw EngineError("a result is not a finite number; nothing was written");
  }
  // A value this large overflows every field the engines use; it also keeps
  // the buffer below bounded.
  if (std::fabs(value) >= 1e30) {
    text_.append(static_cast<std::size_t>(width), '*');
    return *this;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string digits(buffer);
  // Example: -0.5 with width 4 and two decimals prints "-0.50", five characters, which becomes
  // "-.50" and fits.
  if (static_cast<int>(digits.size()) > width) {
    // Drop the optional zero before the point: "0.5" -> ".5", "-0.5" -> "-.5".
    const std::size_t zero = digits.front() == '-' ? 1 : 0;
    if (digits.compare(zero, 2, "0.") == 0) digits.erase(zero, 1);
  }
  Field(digits, width);
  return *this;
}

FixedFormatWriter& FixedFormatWriter::EndRecord() {
  text_ += "\r\n";
  return *this;
}

}  // namespace engines

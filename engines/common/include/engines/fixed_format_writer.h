#pragma once
// Fixed-format records of the engines' output files: nX (blanks), Iw (integer
// right-aligned in w characters) and Fw.d (real right-aligned in w characters
// with d decimals, rounded to nearest; the 0 before the point of a value
// between -1 and 1 is dropped when the width does not allow it). A value too
// wide for its field fills the field with asterisks. Each record ends with
// CR LF. A real that is not finite is an EngineError: no engine writes NaN or
// infinity.
#include <string>

namespace engines {

class FixedFormatWriter {
 public:
  FixedFormatWriter& Blanks(int count);                             // nX
  FixedFormatWriter& Integer(long long value, int width);           // Iw
  FixedFormatWriter& Fixed(double value, int width, int decimals);  // Fw.d
  FixedFormatWriter& EndRecord();                                   // CR LF

  const std::string& Text() const { return text_; }

 private:
  void Field(const std::string& digits, int width);
  std::string text_;
};

}  // namespace engines

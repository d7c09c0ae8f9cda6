#pragma once
// The calculator's one error type. Every failure of a calculation (a bad field,
// a logarithm of zero or of a negative number, a division by zero, the underflow
// of SafeExp) is thrown as calc::InvalidInput; the windows catch it in one place
// per handler and show kInvalidInputText ("Invalid input"). what() carries the
// detail: for the underflow it is kUnderflowMessage, word for word.
#include <stdexcept>
#include <string>

namespace calc {

// The text of the error box every calculate handler shows.
inline constexpr const char* kInvalidInputText = "Invalid input";

// The message of the underflow of SafeExp (a carriage return after "capabilities",
// two blanks after "computer.").
inline constexpr const char* kUnderflowMessage =
    "Gosh. You have managed to exceed the computational capabilities\r"
    "of this computer.  Better use a different formula";

// The field a failed check is about, so that a window can put the focus on it
// (None: no one field, e.g. a formula that failed).
enum class Field {
  None,
  Sensitivity,
  Specificity,
  Prevalence,  // the prevalence, or with the diseased option the number of diseased units it came from
  Population,
  Diseased,
  SampleSize,
  Reactors,
  TypeI,   // the options' type I error level
  TypeII,  // the options' type II error level
  From,    // the table's range
  To,
  By,
};

class InvalidInput : public std::runtime_error {
 public:
  enum class Kind { BadField, Underflow, Logarithm, DivisionByZero, Io };

  InvalidInput() : InvalidInput(Kind::BadField, kInvalidInputText) {}
  explicit InvalidInput(Field field) : InvalidInput() { field_ = field; }
  InvalidInput(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}

  Kind ErrorKind() const noexcept { return kind_; }
  Field FieldInError() const noexcept { return field_; }

 private:
  Kind kind_;
  Field field_ = Field::None;
};

}  // namespace calc

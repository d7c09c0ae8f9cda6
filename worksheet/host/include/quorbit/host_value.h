// The host's value as it crosses the library boundary: a scalar of one of the
// host's kinds, a reference to a host object (a range), or an array of one or
// two dimensions with explicit bounds. Values are copied deeply (an array
// copy holds its own cells); an object is shared, as a reference is.
//
// Failures of this layer (asking a value for a kind it does not hold, an
// index outside an array, a failing host call) throw HostError.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace quorbit {

// The host's type codes.
enum : std::uint16_t {
  kVarEmpty = 0,
  kVarNull = 1,
  kVarSmallint = 2,  // 16-bit integer
  kVarInteger = 3,   // 32-bit integer
  kVarSingle = 4,
  kVarDouble = 5,
  kVarCurrency = 6,  // 64-bit integer of ten-thousandths
  kVarDate = 7,      // days since 30 December 1899, time as the fraction
  kVarText = 8,
  kVarObject = 9,  // a host object (a range)
  kVarError = 10,  // an error value of a cell
  kVarBoolean = 11,
  kVarVariant = 12,   // a nested host value; element type of mixed arrays
  kVarLibText = 256,  // the library's own 8-bit text
  kVarArray = 0x2000  // added to the element type
};

// A failing host call or a value that cannot be read as asked.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HostObject;
class HostArray;
using HostObjectRef = std::shared_ptr<HostObject>;

namespace detail {
// Owns one T and copies it deeply; lets HostValue hold itself and arrays.
template <class T>
class Box {
 public:
  explicit Box(T value);
  Box(const Box& other);
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other);
  Box& operator=(Box&&) noexcept = default;
  ~Box();
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }

 private:
  std::unique_ptr<T> p_;
};
struct NullTag {};
struct CurrencyTag {
  std::int64_t scaled;
};
struct DateTag {
  double serial;
};
struct TextTag {
  std::string text;
};
struct ErrorTag {
  std::int32_t code;
};
struct LibTextTag {
  std::string text;
};
}  // namespace detail

class HostValue {
 public:
  HostValue() noexcept;  // empty
  HostValue(const HostValue&);
  HostValue(HostValue&&) noexcept;
  HostValue& operator=(const HostValue&);
  HostValue& operator=(HostValue&&) noexcept;
  ~HostValue();

  static HostValue Empty() { return {}; }
  static HostValue Null();
  static HostValue Smallint(std::int16_t v);
  static HostValue Integer(std::int32_t v);
  static HostValue Single(float v);
  static HostValue Double(double v);
  static HostValue Currency(std::int64_t tenThousandths);
  static HostValue Date(double serial);
  static HostValue Text(std::string text);
  static HostValue Object(HostObjectRef object);
  static HostValue Error(std::int32_t code);
  static HostValue Boolean(bool v);
  static HostValue Nested(HostValue inner);
  static HostValue LibText(std::string text);
  static HostValue Array(HostArray array);

  // The type code; arrays give varArray + their element type.
  [[nodiscard]] std::uint16_t Type() const;
  [[nodiscard]] bool IsArray() const;
  [[nodiscard]] bool IsObject() const { return Type() == kVarObject; }
  [[nodiscard]] bool IsEmpty() const { return Type() == kVarEmpty; }

  // The held value of the named kind; any other kind throws HostError.
  [[nodiscard]] std::int16_t AsSmallint() const;
  [[nodiscard]] std::int32_t AsInteger() const;
  [[nodiscard]] float AsSingle() const;
  [[nodiscard]] double AsDouble() const;
  [[nodiscard]] std::int64_t AsCurrency() const;  // ten-thousandths
  [[nodiscard]] double AsDate() const;
  [[nodiscard]] const std::string& AsText() const;  // varText or varLibText
  [[nodiscard]] const HostObjectRef& AsObject() const;
  [[nodiscard]] std::int32_t AsError() const;
  [[nodiscard]] bool AsBoolean() const;
  [[nodiscard]] const HostValue& AsNested() const;
  [[nodiscard]] const HostArray& AsArray() const;
  [[nodiscard]] HostArray& AsArray();

  // Same kind and same contents (objects: the same object).
  friend bool operator==(const HostValue& a, const HostValue& b);

 private:
  using Storage = std::variant<std::monostate, detail::NullTag, std::int16_t, std::int32_t, float, double,
                               detail::CurrencyTag, detail::DateTag, detail::TextTag, HostObjectRef, detail::ErrorTag,
                               bool, detail::Box<HostValue>, detail::LibTextTag, detail::Box<HostArray>>;
  template <class T>
  explicit HostValue(std::in_place_type_t<T>, T v);
  template <class T>
  [[nodiscard]] const T& Held(const char* kind) const;

  Storage v_;
};

// One bound of an array dimension (both inclusive).
struct ArrayBound {
  std::int32_t lower = 1;
  std::int32_t upper = 0;
  [[nodiscard]] std::int64_t Count() const { return std::int64_t{upper} - lower + 1; }
  friend bool operator==(const ArrayBound&, const ArrayBound&) = default;
};

// An array of one or two dimensions (row index first) whose elements are
// doubles (varDouble) or host values (varVariant).
class HostArray {
 public:
  // The most cells an array holds: 2^24, about what a host's sheet holds in
  // practice (16 full columns). The library checks the counts it is given
  // against it before it builds or draws anything.
  static constexpr std::int64_t kMaxCells = std::int64_t{1} << 24;

  // A count below 0 in any dimension, more than kMaxCells cells, or an
  // element type other than the two, throws HostError; an empty dimension
  // (Upper = Lower - 1) is allowed.
  HostArray(std::uint16_t elementType, std::vector<ArrayBound> bounds);
  // [1..rows, 1..cols] of doubles, all 0, or of host values, all empty.
  static HostArray Doubles(std::int32_t rows, std::int32_t cols);
  static HostArray HostValues(std::int32_t rows, std::int32_t cols);

  [[nodiscard]] std::uint16_t ElementType() const { return elementType_; }
  [[nodiscard]] int Dimensions() const { return static_cast<int>(bounds_.size()); }
  // dim from 1; a dimension the array does not have throws HostError.
  [[nodiscard]] const ArrayBound& Bound(int dim) const;
  [[nodiscard]] std::int64_t CellCount() const;

  // Element i of a one-dimensional array, (i, j) of a two-dimensional one. An
  // index outside the bounds, or the wrong number of indices, throws HostError.
  [[nodiscard]] HostValue Get(std::int32_t i) const;
  [[nodiscard]] HostValue Get(std::int32_t i, std::int32_t j) const;
  // A double array converts the value to a number (HostError when it is not one).
  void Set(std::int32_t i, const HostValue& v);
  void Set(std::int32_t i, std::int32_t j, const HostValue& v);
  // Direct access to a double element (HostError on a variant array).
  void SetDouble(std::int32_t i, std::int32_t j, double v);
  // Row i of a two-dimensional double array, its columns in order.
  [[nodiscard]] std::span<const double> DoubleRow(std::int32_t i) const;

  friend bool operator==(const HostArray&, const HostArray&);

 private:
  [[nodiscard]] std::size_t Offset(std::int32_t i) const;
  [[nodiscard]] std::size_t Offset(std::int32_t i, std::int32_t j) const;
  [[nodiscard]] HostValue At(std::size_t k) const;
  void Put(std::size_t k, const HostValue& v);

  std::uint16_t elementType_;
  std::vector<ArrayBound> bounds_;
  std::vector<double> doubles_;
  std::vector<HostValue> variants_;
};

// A short description of the value ("Double(2.5)", "Array[1..2, 1..3] of 5"),
// for test messages.
std::ostream& operator<<(std::ostream& out, const HostValue& v);

// The number held by a scalar of codes 2-7 (currency in units, dates as their
// serial); a nested value is looked through. Any other kind throws HostError.
double NumericValue(const HostValue& v);

}  // namespace quorbit

/*
 * Implements the host value as a variant whose alternatives line up one for one with the host's
 * type codes, and arrays as flat row-major storage of either doubles or host values. Nested values
 * and arrays sit in a Box, which copies them deeply. Type maps the variant index to a code through
 * a table, typed accessors return one alternative or throw HostError, and NumericValue widens any
 * numeric kind to a double. An array checks its bounds once at construction; every later element
 * access is checked against them and turned into a flat offset.
 */
#include "quorbit/host_value.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>

namespace quorbit {

namespace detail {
template <class T>
Box<T>::Box(T value) : p_(std::make_unique<T>(std::move(value))) {}
// A copy allocates a fresh T from the other box's value, so two boxes never share what they hold;
// this is how nested values and arrays copy deeply.
template <class T>
Box<T>::Box(const Box& other) : p_(std::make_unique<T>(*other.p_)) {}
template <class T>
Box<T>& Box<T>::operator=(const Box& other) {
  // Self-assignment does nothing; otherwise a new copy replaces the old value, which the
  // unique_ptr frees.
  if (this != &other) p_ = std::make_unique<T>(*other.p_);
  return *this;
}
template <class T>
Box<T>::~Box() = default;
// Explicit instantiations for the two boxed types of HostValue's storage; the header declares
// Box's members without bodies, so they are defined here, where both types are complete.
template class Box<HostValue>;
template class Box<HostArray>;
}  // namespace detail

namespace {
// Type code of each alternative of the storage, in order.
constexpr std::uint16_t kCodes[] = {kVarEmpty,  kVarNull,     kVarSmallint, kVarInteger, kVarSingle,
                                    kVarDouble, kVarCurrency, kVarDate,     kVarText,    kVarObject,
                                    kVarError,  kVarBoolean,  kVarVariant,  kVarLibText, kVarArray};
}  // namespace

// Defined in this file, where HostArray is complete and Box is instantiated; a default-constructed
// variant holds monostate, which Type reports as kVarEmpty.
HostValue::HostValue() noexcept = default;
HostValue::HostValue(const HostValue&) = default;
HostValue::HostValue(HostValue&&) noexcept = default;
HostValue& HostValue::operator=(const HostValue&) = default;
HostValue& HostValue::operator=(HostValue&&) noexcept = default;
HostValue::~HostValue() = default;

// The in_place_type tag names the alternative explicitly, so a 16-bit integer is not widened into
// the 32-bit alternative and no conversion to bool is chosen.
template <class T>
HostValue::HostValue(std::in_place_type_t<T>, T v) : v_(std::in_place_type<T>, std::move(v)) {}

HostValue HostValue::Null() { return HostValue(std::in_place_type<detail::NullTag>, detail::NullTag{}); }
HostValue HostValue::Smallint(std::int16_t v) { return HostValue(std::in_place_type<std::int16_t>, v); }
HostValue HostValue::Integer(std::int32_t v) { return HostValue(std::in_place_type<std::int32_t>, v); }
HostValue HostValue::Single(float v) { return HostValue(std::in_place_type<float>, v); }
HostValue HostValue::Double(double v) { return HostValue(std::in_place_type<double>, v); }
HostValue HostValue::Currency(std::int64_t t) {
  return HostValue(std::in_place_type<detail::CurrencyTag>, detail::CurrencyTag{t});
}
HostValue HostValue::Date(double serial) {
  return HostValue(std::in_place_type<detail::DateTag>, detail::DateTag{serial});
}
HostValue HostValue::Text(std::string text) {
  return HostValue(std::in_place_type<detail::TextTag>, detail::TextTag{std::move(text)});
}
HostValue HostValue::Object(HostObjectRef object) {
  // A null reference is refused, so every object value points at an object and GetMember and
  // PutMember can dereference it.
  if (!object) throw HostError("Object reference is not set");
  return HostValue(std::in_place_type<HostObjectRef>, std::move(object));
}
HostValue HostValue::Error(std::int32_t code) {
  return HostValue(std::in_place_type<detail::ErrorTag>, detail::ErrorTag{code});
}
HostValue HostValue::Boolean(bool v) { return HostValue(std::in_place_type<bool>, v); }
HostValue HostValue::Nested(HostValue inner) {
  // The inner value is boxed, so a nested value can hold another nested value or an array to any
  // depth; its type code is kVarVariant.
  return HostValue(std::in_place_type<detail::Box<HostValue>>, detail::Box<HostValue>(std::move(inner)));
}
HostValue HostValue::LibText(std::string text) {
  return HostValue(std::in_place_type<detail::LibTextTag>, detail::LibTextTag{std::move(text)});
}
HostValue HostValue::Array(HostArray array) {
  return HostValue(std::in_place_type<detail::Box<HostArray>>, detail::Box<HostArray>(std::move(array)));
}

std::uint16_t HostValue::Type() const {
  // An array's code is kVarArray with its element type OR-ed in: a double array gives 0x2000 | 5 =
  // 0x2005, a host value array 0x200C. Every other code comes from kCodes by variant index, so
  // that table must stay in the same order as Storage.
  if (const auto* a = std::get_if<detail::Box<HostArray>>(&v_)) return kVarArray | (**a).ElementType();
  return kCodes[v_.index()];
}

bool HostValue::IsArray() const { return std::holds_alternative<detail::Box<HostArray>>(v_); }

template <class T>
const T& HostValue::Held(const char* kind) const {
  // Returns the held T by reference or throws, naming the expected kind; kinds are never
  // converted, so AsDouble on an Integer throws.
  if (const T* p = std::get_if<T>(&v_)) return *p;
  throw HostError(std::string("Host value is not ") + kind);
}

std::int16_t HostValue::AsSmallint() const { return Held<std::int16_t>("a 16-bit integer"); }
std::int32_t HostValue::AsInteger() const { return Held<std::int32_t>("a 32-bit integer"); }
float HostValue::AsSingle() const { return Held<float>("a single"); }
double HostValue::AsDouble() const { return Held<double>("a double"); }
std::int64_t HostValue::AsCurrency() const { return Held<detail::CurrencyTag>("a currency").scaled; }
double HostValue::AsDate() const { return Held<detail::DateTag>("a date").serial; }
const std::string& HostValue::AsText() const {
  // Both text kinds answer AsText, the library's text checked first; a value of neither kind gets
  // an error that names only host text.
  if (const auto* p = std::get_if<detail::LibTextTag>(&v_)) return p->text;
  return Held<detail::TextTag>("a text").text;
}
const HostObjectRef& HostValue::AsObject() const { return Held<HostObjectRef>("an object"); }
std::int32_t HostValue::AsError() const { return Held<detail::ErrorTag>("an error value").code; }
bool HostValue::AsBoolean() const { return Held<bool>("a Boolean"); }
const HostValue& HostValue::AsNested() const { return *Held<detail::Box<HostValue>>("a nested value"); }
const HostArray& HostValue::AsArray() const { return *Held<detail::Box<HostArray>>("an array"); }
// Reuses the const overload and drops the constness; the array is owned by this value's box, so
// the reference edits this value alone.
HostArray& HostValue::AsArray() { return const_cast<HostArray&>(std::as_const(*this).AsArray()); }

bool operator==(const HostValue& a, const HostValue& b) {
  // Different alternatives are always unequal: Integer(2) and Double(2.0), or a Text and a LibText
  // with the same characters, never compare equal.
  if (a.v_.index() != b.v_.index()) return false;
  return std::visit(
      [&b](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        // The index check above guarantees that b holds T, so std::get cannot throw here.
        const T& y = std::get<T>(b.v_);
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, detail::NullTag>) {
          return true;
        } else if constexpr (std::is_same_v<T, detail::CurrencyTag>) {
          return x.scaled == y.scaled;
        } else if constexpr (std::is_same_v<T, detail::DateTag>) {
          // Dates, like doubles below, compare with ==, so a NaN serial never equals itself.
          return x.serial == y.serial;
        } else if constexpr (std::is_same_v<T, detail::TextTag> || std::is_same_v<T, detail::LibTextTag>) {
          return x.text == y.text;
        } else if constexpr (std::is_same_v<T, detail::ErrorTag>) {
          return x.code == y.code;
        } else if constexpr (std::is_same_v<T, detail::Box<HostValue>> || std::is_same_v<T, detail::Box<HostArray>>) {
          // Nested values and arrays compare their contents recursively, not their box pointers.
          return *x == *y;
        } else {
          // The remaining kinds compare directly; for objects this is shared_ptr equality, true
          // only for the same object.
          return x == y;
        }
      },
      a.v_);
}

double NumericValue(const HostValue& v) {
  switch (v.Type()) {
    case kVarSmallint: return v.AsSmallint();
    case kVarInteger: return v.AsInteger();
    case kVarSingle: return v.AsSingle();
    case kVarDouble: return v.AsDouble();
    // Currency is stored in ten-thousandths: Currency(25000) reads as 2.5.
    case kVarCurrency: return static_cast<double>(v.AsCurrency()) / 10000.0;
    case kVarDate: return v.AsDate();
    // A nested value is looked through recursively, to any depth; booleans, texts, errors, Empty,
    // Null and arrays fall to the throw.
    case kVarVariant: return NumericValue(v.AsNested());
    default: throw HostError("Host value is not a number");
  }
}

std::ostream& operator<<(std::ostream& out, const HostValue& v) {
  switch (v.Type()) {
    case kVarEmpty: return out << "Empty";
    case kVarNull: return out << "Null";
    case kVarSmallint: return out << "Smallint(" << v.AsSmallint() << ")";
    case kVarInteger: return out << "Integer(" << v.AsInteger() << ")";
    case kVarSingle: return out << "Single(" << v.AsSingle() << ")";
    case kVarDouble: return out << "Double(" << v.AsDouble() << ")";
    // Prints the stored integer, so Currency(25000) appears as Currency(25000/10000).
    case kVarCurrency: return out << "Currency(" << v.AsCurrency() << "/10000)";
    case kVarDate: return out << "Date(" << v.AsDate() << ")";
    case kVarText: return out << "Text(\"" << v.AsText() << "\")";
    case kVarObject: return out << "Object";
    case kVarError: return out << "Error(" << v.AsError() << ")";
    case kVarBoolean: return out << "Boolean(" << (v.AsBoolean() ? "true" : "false") << ")";
    case kVarVariant: return out << "Nested(" << v.AsNested() << ")";
    case kVarLibText: return out << "LibText(\"" << v.AsText() << "\")";
    default: break;
  }
  // Only arrays reach this point, since every scalar code returned above; array codes such as
  // 0x2005 match no case.
  const HostArray& a = v.AsArray();
  out << "Array[";
  for (int d = 1; d <= a.Dimensions(); ++d) out << (d > 1 ? ", " : "") << a.Bound(d).lower << ".." << a.Bound(d).upper;
  // The element type prints as its numeric code, e.g. "Array[1..2, 1..3] of 5" for a double array.
  return out << "] of " << a.ElementType();
}

// ---- arrays ------------------------------------------------------------------

HostArray::HostArray(std::uint16_t elementType, std::vector<ArrayBound> bounds)
    : elementType_(elementType), bounds_(std::move(bounds)) {
  // Only double and host value elements are allowed: the storage has a vector for each, and no
  // other.
  if (elementType_ != kVarDouble && elementType_ != kVarVariant)
    throw HostError("Array element type must be double or host value");
  if (bounds_.empty() || bounds_.size() > 2) throw HostError("Arrays have one or two dimensions");
  std::int64_t n = 1;
  for (const ArrayBound& b : bounds_) {
    // Count is upper - lower + 1 in 64 bits, so {1, 0} is an empty dimension of 0 cells, and any
    // upper below lower - 1 is rejected.
    if (b.Count() < 0) throw HostError("Array bounds are out of order");
    // Capping each factor at kMaxCells + 1 bounds the product of two dimensions by about 2^49, and
    // any capped factor alone already exceeds the limit; e.g. 4096 by 4097 rows and columns gives
    // 16,781,312 > 2^24 and throws.
    n *= std::min(b.Count(), kMaxCells + 1);  // stays far inside 64 bits
  }
  if (n > kMaxCells) throw HostError("Array is too large");
  // Only the vector for the element type is sized and the other stays empty; element access picks
  // the vector by elementType_.
  if (elementType_ == kVarDouble) {
    doubles_.assign(static_cast<std::size_t>(n), 0.0);
  } else {
    variants_.resize(static_cast<std::size_t>(n));
  }
}

HostArray HostArray::Doubles(std::int32_t rows, std::int32_t cols) {
  // A row or column count of 0 gives an empty array; a negative one throws from the constructor.
  return HostArray(kVarDouble, {{1, rows}, {1, cols}});
}
HostArray HostArray::HostValues(std::int32_t rows, std::int32_t cols) {
  return HostArray(kVarVariant, {{1, rows}, {1, cols}});
}

const ArrayBound& HostArray::Bound(int dim) const {
  if (dim < 1 || dim > Dimensions()) throw HostError("Array has no such dimension");
  return bounds_[static_cast<std::size_t>(dim - 1)];
}

std::int64_t HostArray::CellCount() const {
  std::int64_t n = 1;
  // Cannot overflow: the constructor already held the product at or below kMaxCells.
  for (const ArrayBound& b : bounds_) n *= b.Count();
  return n;
}

std::size_t HostArray::Offset(std::int32_t i) const {
  if (Dimensions() != 1) throw HostError("Array has two dimensions");
  const ArrayBound& b = bounds_[0];
  if (i < b.lower || i > b.upper) throw HostError("Array index out of bounds");
  // The offset is computed in 64 bits, so bounds near the 32-bit limits cannot overflow before the
  // cast.
  return static_cast<std::size_t>(std::int64_t{i} - b.lower);
}

std::size_t HostArray::Offset(std::int32_t i, std::int32_t j) const {
  if (Dimensions() != 2) throw HostError("Array has one dimension");
  const ArrayBound& r = bounds_[0];
  const ArrayBound& c = bounds_[1];
  if (i < r.lower || i > r.upper || j < c.lower || j > c.upper) throw HostError("Array index out of bounds");
  // Row-major: with bounds [1..2, 1..3], element (2, 1) sits at (2-1)*3 + (1-1) = 3.
  return static_cast<std::size_t>((std::int64_t{i} - r.lower) * c.Count() + (std::int64_t{j} - c.lower));
}

HostValue HostArray::At(std::size_t k) const {
  // A double element is rewrapped as Double on each read, so Set(Integer(2)) on a double array
  // reads back as Double(2).
  return elementType_ == kVarDouble ? HostValue::Double(doubles_[k]) : variants_[k];
}

void HostArray::Put(std::size_t k, const HostValue& v) {
  if (elementType_ == kVarDouble) {
    // The conversion goes through NumericValue, so Currency(25000) stores 2.5, while a text or
    // empty value throws and leaves the element unchanged.
    doubles_[k] = NumericValue(v);
  } else {
    variants_[k] = v;
  }
}

HostValue HostArray::Get(std::int32_t i) const { return At(Offset(i)); }
HostValue HostArray::Get(std::int32_t i, std::int32_t j) const { return At(Offset(i, j)); }
void HostArray::Set(std::int32_t i, const HostValue& v) { Put(Offset(i), v); }
void HostArray::Set(std::int32_t i, std::int32_t j, const HostValue& v) { Put(Offset(i, j), v); }
void HostArray::SetDouble(std::int32_t i, std::int32_t j, double v) {
  if (elementType_ != kVarDouble) throw HostError("Array does not hold doubles");
  // Offset checks both indices before the write.
  doubles_[Offset(i, j)] = v;
}
std::span<const double> HostArray::DoubleRow(std::int32_t i) const {
  if (elementType_ != kVarDouble) throw HostError("Array does not hold doubles");
  // Bound(2) throws for a one-dimensional array, so only two-dimensional arrays have rows.
  const ArrayBound& r = Bound(1);
  const ArrayBound& c = Bound(2);
  if (i < r.lower || i > r.upper) throw HostError("Array index out of bounds");
  // A row of no columns is empty (Offset would find no cell to point at).
  const auto columns = static_cast<std::size_t>(c.Count());
  // Rows are contiguous in the row-major buffer, so row i starts at (i - lower) * columns; the
  // span points into the array and is valid only while the array lives and is not assigned.
  return {doubles_.data() + static_cast<std::size_t>(std::int64_t{i} - r.lower) * columns, columns};
}

bool operator==(const HostArray& a, const HostArray& b) {
  // Bounds must match exactly, so [1..2] and [0..1] arrays with equal elements are unequal; each
  // array has only one of its two storage vectors filled.
  return a.elementType_ == b.elementType_ && a.bounds_ == b.bounds_ && a.doubles_ == b.doubles_ &&
         a.variants_ == b.variants_;
}

}  // namespace quorbit

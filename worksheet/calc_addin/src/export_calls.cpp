/*
 * Runs an export from the table in three steps. CallExport converts each host value to the kind
 * the table declares (Convert), calls the linked function through the entry's invoke, then copies
 * host_out arguments back into args and wraps the result by the result kind. A wrong argument
 * count or a failed conversion returns UnconvertedArgument without a call. Any exception goes to
 * FailureValue, which builds the table's failure value in the form the entry names.
 */
#include "export_calls.h"

#include <cmath>
#include <limits>

#include "argument_coercion.h"
#include "quorbit/export.h"
#include "quorbit/export_list.h"

namespace quorbit::calc_addin {

namespace {

using exports::CallValue;
using exports::ExportInfo;
using exports::Failure;
using exports::Kind;

// Fills only the CallValue field that the kind uses; a HostOut takes nothing in because it is only
// written by the export. False when the value does not coerce, such as a text where a number
// belongs.
bool Convert(const HostValue& value, Kind kind, CallValue& out) {
  switch (kind) {
    case Kind::Host:
    case Kind::HostCopy: out.host = value; return true;
    case Kind::HostOut: return true;
    case Kind::Double:
    case Kind::DoubleRef:
      if (const auto x = NumberArgument(value)) return out.number = *x, true;
      return false;
    case Kind::Int32:
    case Kind::Int32Ref:
      if (const auto n = Int32Argument(value)) return out.integer = *n, true;
      return false;
    case Kind::Int16:
      if (const auto n = Int16Argument(value)) return out.integer = *n, true;
      return false;
    case Kind::Uint8:
      if (const auto n = ByteArgument(value)) return out.integer = *n, true;
      return false;
    case Kind::Text:
      if (auto text = TextArgument(value)) return out.text = std::move(*text), true;
      return false;
    default: return false;  // no worksheet export takes anything else
  }
}

// A number as the result kind holds it (a host result: an integer when whole).
HostValue Number(const ExportInfo& e, double x) {
  switch (e.result) {
    case Kind::Int32:
    case Kind::Int16:
    case Kind::Host:
    case Kind::Void:
      // Whole values within the int32 magnitude become integers: 3.0 gives Integer 3, while 3.5
      // and 3e10 stay Double. Because fabs is compared, -2147483648 also stays Double.
      if (x == std::trunc(x) && std::fabs(x) <= 2147483647.0) return HostValue::Integer(static_cast<std::int32_t>(x));
      return HostValue::Double(x);
    default: return HostValue::Double(x);
  }
}

// Forms that must answer with an array get the single value as a 1x1 array.
HostValue OneCell(HostValue v) {
  HostArray a = HostArray::HostValues(1, 1);
  a.Set(1, 1, v);
  return HostValue::Array(std::move(a));
}

}  // namespace

HostValue FailureValue(std::size_t index, std::span<const HostValue> args) noexcept {
  try {
    const ExportInfo& e = exports::kExportList.at(index);
    switch (e.failureForm) {
      case Failure::Form::Number: return Number(e, e.failureNumber);
      case Failure::Form::NotANumber: return HostValue::Double(std::numeric_limits<double>::quiet_NaN());
      case Failure::Form::NumberArray: return OneCell(HostValue::Double(e.failureNumber));
      case Failure::Form::TextArray: return OneCell(HostValue::Text(std::string(e.failureText)));
      case Failure::Form::Text: return HostValue::Text(std::string(e.failureText));
      case Failure::Form::Argument:
        for (std::size_t k = 0; k < e.arguments.size() && k < args.size(); ++k) {
          // For the Argument form, failureText names the argument whose given value is the failure
          // result.
          if (e.arguments[k].name != e.failureText) continue;
          // A numeric argument passes through Number, so it takes the result kind's integer or
          // double form; a non-numeric one is returned unchanged. When no argument matches, the
          // result is Empty.
          if (const auto x = NumberArgument(args[k])) return Number(e, *x);
          return args[k];
        }
        return HostValue::Empty();
      default: return HostValue::Empty();
    }
  } catch (...) {
    return HostValue::Empty();
  }
}

HostValue UnconvertedArgument(std::size_t index) noexcept {
  try {
    // Through Number, the code comes back as an integer for integer-like result kinds and as a
    // double otherwise.
    return Number(exports::kExportList.at(index), kDllMemError);
  } catch (...) {
    return HostValue::Empty();
  }
}

HostValue CallExport(std::size_t index, std::span<HostValue> args) noexcept {
  try {
    const ExportInfo& e = exports::kExportList.at(index);
    // A count that differs from the table's is treated like an argument that does not convert, so
    // call.args is never indexed past the declared arguments.
    if (args.size() != e.arguments.size()) return UnconvertedArgument(index);
    exports::Call call;
    for (std::size_t k = 0; k < args.size(); ++k)
      if (!Convert(args[k], e.arguments[k].kind, call.args[k])) return UnconvertedArgument(index);
    e.invoke(exports::LinkedFunction(index), call);
    for (std::size_t k = 0; k < args.size(); ++k)
      if (e.arguments[k].kind == Kind::HostOut) args[k] = std::move(call.args[k].host);
    switch (e.result) {
      case Kind::Host: return std::move(call.result);
      case Kind::Double: return HostValue::Double(call.number);
      case Kind::Int32: return HostValue::Integer(call.integer);
      // An Int16 result is carried in call.integer and narrowed here.
      case Kind::Int16: return HostValue::Smallint(static_cast<std::int16_t>(call.integer));
      default: return HostValue::Empty();
    }
  } catch (...) {
    // An exception from the table lookup, invoke or the copy-back ends here, with args as they
    // stand at that point.
    return FailureValue(index, args);
  }
}

}  // namespace quorbit::calc_addin

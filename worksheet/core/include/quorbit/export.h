// The frame of the library's exports.
//
// An export has C linkage, default visibility and its exact name. Host values
// come by reference; numbers by value; texts as zero-terminated 8-bit strings
// (a null pointer reads as the empty text). An export whose result is a host
// value takes that result by reference as its first argument and replaces it:
//
//   QUORBIT_EXPORT void dExample(quorbit::HostValue& result, const quorbit::HostValue& data) {
//     quorbit::ExportHandler(result, quorbit::HandlerValue(), [&] {
//       result = quorbit::ErrorResult(quorbit::kDllMemError);   // the preset
//       ...convert, compute, build the result...
//     });
//   }
//
// The handler catches every exception of the body, and every floating-point
// fault (invalid operation, division by zero, overflow) raised in it, and
// puts its handler value into the result. Underflow and inexact results are
// not faults. An export without a handler runs its body in Unhandled, which
// turns a floating-point fault into a MathError that passes on.
//
// Around every export lies its frame (ExportFrame below), generated from the
// table of exports (worksheet/exports/exports.table): what passes out of the
// body is answered there by the export's failure value, so nothing ever
// leaves the library; a worksheet function whose body left its result empty
// answers with 999996 when an argument did not convert, else with its
// failure value (EmptyResultAnswer, range_readers.h). An export is declared QUORBIT_EXPORT in its family's
// header and has its row in the table; the build refuses one without the
// other.
#pragma once

#include <cfenv>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "quorbit/host_value.h"

// What a family writes as QUORBIT_EXPORT is the export's body, not the export
// the host calls: the family's generated `<family>_export_bodies.h` (put in
// front of each of its sources with -include by quorbit_family()) redeclares
// every export of the family with `__asm__("quorbit_unguarded_<name>")`, so
// the definition compiles under that hidden symbol name. The generated frame then defines the real symbol (the
// name in the table, as the host looks it up) and calls the body inside
// ExportFrame. Written as a rename of the symbol, this needs no change to how a
// family writes its exports and cannot be forgotten for one of them; the
// build's check against the table refuses an export without its row.
#define QUORBIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorbit {

// The library's error codes, written as numbers into result cells.
inline constexpr std::int32_t kDllDimError = 999995;
inline constexpr std::int32_t kDllMemError = 999996;
inline constexpr std::int32_t kDllNumError = 999997;
// A call whose loops would take more steps than the work budget allows.
inline constexpr std::int32_t kDllWorkError = 999998;

// A failure that the library reports in its own words (a file that cannot be
// written, a floating-point fault): its message may reach the user.
class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A floating-point fault inside an export.
class MathError : public LibraryError {
 public:
  using LibraryError::LibraryError;
};

// The floating-point control of the library: extended precision, rounding to
// nearest; the fault flags cleared.
void ResetFloatingPoint() noexcept;
// Throws MathError when a fault flag is raised since the last reset.
void CheckFloatingPoint();

// The usual handler value of a host-value export: the 32-bit integer 999997.
inline HostValue HandlerValue(std::int32_t code = kDllNumError) { return HostValue::Integer(code); }

// The message of a library error code (RavError's texts); "Unspecified
// error" for any other number.
const char* ErrorCodeMessage(std::int32_t code);

// The text of a caught exception, for handlers that report it to the user:
// the message of the library's own failures (LibraryError and MathError, a
// host value or call that fails, the deviate generators' shape checks, a
// clipboard that cannot be opened), else the message of the error code the
// failure amounts to: memory or a size beyond the library's limits
// DLL_MEM_ERROR, anything else DLL_NUM_ERROR. Never a message of the C++
// run-time ("std::bad_alloc").
std::string ExceptionText(const std::exception_ptr& e);

// The floating-point scope of one export: saves the caller's fault flags and
// starts clean; Check throws on a fault raised inside; the caller's flags come
// back at the end, so an export called from another neither hides the outer
// one's faults nor adds its own handled ones.
class FloatingPointScope {
 public:
  FloatingPointScope() noexcept {
    std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
    ResetFloatingPoint();
  }
  ~FloatingPointScope() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
  FloatingPointScope(const FloatingPointScope&) = delete;
  FloatingPointScope& operator=(const FloatingPointScope&) = delete;

 private:
  std::fexcept_t saved_;
};

// Runs `body` under the handler; on any exception or floating-point fault
// calls onFailure(message) instead of finishing. Returns true when the body
// finished cleanly.
template <class Body, class OnFailure>
bool RunHandled(Body&& body, OnFailure&& onFailure) noexcept {
  const FloatingPointScope scope;
  try {
    std::forward<Body>(body)();
    CheckFloatingPoint();
    return true;
  } catch (...) {
    const std::string message = ExceptionText(std::current_exception());
    ResetFloatingPoint();
    try {
      std::forward<OnFailure>(onFailure)(message);
    } catch (...) {}
    return false;
  }
}

// The outermost frame of every export, generated from the table of exports
// (worksheet/exports/exports.table): the export's body runs inside it, and
// whatever escapes the body is answered by the export's failure value, so no
// exception ever leaves the library. The body's own handler, where it has
// one, gives its more particular value first.
template <class Body, class OnFailure>
void ExportFrame(Body&& body, OnFailure&& onFailure) noexcept {
  try {
    std::forward<Body>(body)();
    return;
  } catch (...) {}
  try {
    std::forward<OnFailure>(onFailure)();
  } catch (...) {}
}

// The frame of an export with a number for its result.
template <class R, class Body>
R ScalarExportFrame(R failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

// A host-value export with a handler: a failure puts `handlerValue` into the
// result, replacing any partial result.
template <class Body>
void ExportHandler(HostValue& result, const HostValue& handlerValue, Body&& body) noexcept {
  RunHandled(std::forward<Body>(body), [&](const std::string&) { result = handlerValue; });
}

// A scalar export with a handler: returns the body's value, or `handlerValue`.
template <class R, class Body>
R ScalarHandler(R handlerValue, Body&& body) noexcept {
  R value = handlerValue;
  if (!RunHandled([&] { value = std::forward<Body>(body)(); }, [](const std::string&) {})) return handlerValue;
  return value;
}

// An export without a handler: exceptions pass, and a floating-point fault
// becomes a MathError.
template <class Body>
auto Unhandled(Body&& body) {
  const FloatingPointScope scope;
  if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
    std::forward<Body>(body)();
    CheckFloatingPoint();
  } else {
    auto value = std::forward<Body>(body)();
    CheckFloatingPoint();
    return value;
  }
}

// The text argument of an export; a null pointer is the empty text.
inline std::string ArgText(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace quorbit

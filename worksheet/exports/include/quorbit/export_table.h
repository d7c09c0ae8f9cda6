// The table of the library's exports (exports.table) as data: one entry per
// export with its family, result, arguments, failure value and flags. The
// build generates from it everything that lists the exports: the shared
// library's symbol list, the frame of every export, the table the tests and
// the fuzz target call the exports through.
//
// The file is line-oriented; '#' starts a comment line. A family line opens
// the family's exports; each export's properties follow it, indented:
//
//   family statistics quorbit/statistics_exports.h
//
//   export dMean -> double
//     about    The mean of the values.
//     failure  999997
//     arg data host  The values: a range, an array or a number.
//
// `entry` in place of `export` names an entry point of the library's host
// interface: a dynamic symbol too, but no worksheet function (no frame, no
// failure value, never called by the tests or the fuzz target).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorbit::exports {

// How a value crosses the library's boundary.
enum class Kind : std::uint8_t {
  Void,       // no result
  Host,       // result: HostValue& first; argument: const HostValue&
  HostCopy,   // HostValue by value
  HostOut,    // HostValue& written by the export (not the first argument)
  Double,     // double
  DoubleRef,  // const double&
  Int32,      // std::int32_t
  Int32Ref,   // const std::int32_t&
  Int16,      // std::int16_t
  Uint8,      // std::uint8_t
  Text,       // const char*, zero-terminated
  Pointer,    // void* (host-interface entries only)
};

// The kind's word in the table ("host", "double_ref", ...).
std::string_view KindWord(Kind kind);

struct Argument {
  std::string name;
  Kind kind = Kind::Host;
  bool optional = false;
  std::string about;
};

// What an export gives when its work fails in a way that its own checks do
// not report (an exception, a floating-point fault).
struct Failure {
  enum class Form : std::uint8_t {
    None,         // the result is left as it is (exports without a result)
    Number,       // host: the number as a single value (an integer when whole); scalar: the number
    NotANumber,   // double results: NaN
    NumberArray,  // host: a 1 x 1 array holding the number ("[999996]")
    TextArray,    // host: a 1 x 1 array holding the text ("[\"...\"]")
    Text,         // host: the text as a single value ("\"...\"")
    Empty,        // host: the empty value
    Argument,     // the value of the named argument ("arg:errVal")
  };
  Form form = Form::None;
  double number = 0;
  std::string text;     // the text, or the argument's name
  std::string written;  // as the table writes it
};

struct Export {
  std::string name;
  std::string family;
  Kind result = Kind::Void;
  std::vector<Argument> arguments;
  Failure failure;
  bool isVolatile = false;     // draws random numbers: a new value at every calculation
  bool procedure = false;      // writes cells or files, shows windows, drives the host: called from macros
  bool writesFiles = false;    // a worksheet function that writes a file its arguments name
  bool recalculates = false;   // the menu recalculates the workbook after a call that gives a nonzero result
  bool hostInterface = false;  // an entry of the host interface, not a worksheet function
  std::string about;
  int line = 0;  // where the entry starts in the table
};

struct Family {
  std::string name;                  // the worksheet folder
  std::vector<std::string> headers;  // the headers that declare its exports
};

struct ExportTable {
  std::vector<Family> families;
  std::vector<Export> exports;  // in table order

  const Export* Find(std::string_view name) const;
};

// A table that cannot be read: the message names the file and the line.
class ExportTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks the table: names are C identifiers and unique, kinds are
// known, every export has an about line and a failure value that fits its
// result kind.
ExportTable ParseExportTable(std::string_view text, std::string_view fileName);
ExportTable ReadExportTable(const std::string& path);

}  // namespace quorbit::exports

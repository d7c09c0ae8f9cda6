// Every export of the table, called with host values made from the fuzzer's
// bytes: numbers (NaN, infinities, -0, the largest and smallest doubles,
// counts near the 32-bit limits), texts, empty and error cells, Booleans,
// arrays of one cell, of one dimension, with bounds other than 1, mixed and
// ragged columns, and ranges of a worksheet. Nothing may escape an export,
// crash, hang or exhaust memory (the fuzzer's time and memory limits).
//
// The library runs headless, as in a host without windows: message boxes
// answer Cancel and dialogs are cancelled. Files are written only in a
// scratch folder that is the working and temporary folder of the run and is
// emptied after each call; no text handed to an export as a file name or a
// cell holds a "/".
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include "quorbit/export_list.h"
#include "quorbit/host_conversions.h"
#include "quorbit/library_state.h"
#include "quorbit/workbook.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;
using namespace quorbit::exports;

std::filesystem::path ScratchFolder;
constexpr std::int32_t kWorkLimit = 1 << 20;

double Number(FuzzedDataProvider& in) {
  constexpr double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 -0.0,
                                 0.0,
                                 1.0,
                                 -1.0,
                                 0.5,
                                 2.0,
                                 3.0,
                                 1e308,
                                 -1e308,
                                 std::numeric_limits<double>::denorm_min(),
                                 1e-300,
                                 2147483648.0,
                                 -2147483649.0,
                                 1e15,
                                 4.5e15};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kSpecial) - 1)];
    case 1: return in.ConsumeIntegralInRange(-5, 20);
    case 2: return in.ConsumeFloatingPointInRange(-100.0, 100.0);
    default: return in.ConsumeFloatingPoint<double>();
  }
}

std::int32_t Integer(FuzzedDataProvider& in) {
  constexpr std::int32_t kSpecial[] = {
      0,      1,     2,       3,          -1,      -2,      5,          10,
      100,    1000,  1 << 16, kWorkLimit, 1 << 24, 1 << 30, 2147483647, -2147483647 - 1,
      999997, 46341, -100000};
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return kSpecial[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kSpecial) - 1)];
    case 1: return in.ConsumeIntegralInRange(-3, 12);
    default: return in.ConsumeIntegral<std::int32_t>();
  }
}

// A short text: a number, a formula of the match counts, a word, or any
// bytes; never a "/" outside formulas, so that no file is named outside the
// scratch folder.
std::string Text(FuzzedDataProvider& in, bool formula) {
  static const char* const kTexts[] = {"",          "1",       "-2.5", "1e308", "abc", "NaN",  "inf",
                                       "a",         "a+b-c*d", "1-a",  "TRUE",  " 3 ", "1,5",  "=SUM(A1)",
                                       "Sheet1!A1", "NOR",     "POI",  "x^2+y", "T",   "STAT1"};
  static const char* const kFormulas[] = {"1-a/(a+b+c)", "(a+d)/(a+b+c+d)", "a/b", "1/0", "sqrt(-a)", "a*"};
  std::string text;
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: text = kTexts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTexts) - 1)]; break;
    case 1:
      text = formula ? kFormulas[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kFormulas) - 1)] : "x";
      break;
    default: text = in.ConsumeRandomLengthString(24); break;
  }
  if (!formula)
    for (char& c : text)
      if (c == '/' || c == '\\') c = '_';
  return text;
}

HostValue Scalar(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 11)) {
    case 0: return HostValue::Empty();
    case 1: return HostValue::Null();
    case 2: return HostValue::Integer(Integer(in));
    case 3: return HostValue::Smallint(in.ConsumeIntegral<std::int16_t>());
    case 4: return HostValue::Single(static_cast<float>(Number(in)));
    case 5: return HostValue::Text(Text(in, false));
    case 6: return HostValue::Error(in.ConsumeBool() ? quorbit::kHostErrorNA : quorbit::kHostErrorValue);
    case 7: return HostValue::Boolean(in.ConsumeBool());
    case 8: return HostValue::Currency(in.ConsumeIntegral<std::int64_t>());
    case 9: return HostValue::Date(Number(in));
    default: return HostValue::Double(Number(in));
  }
}

// A block of cells: mostly numbers, some of anything, with ragged columns
// (numbers at the top, then texts or empty cells) on request.
HostArray Block(FuzzedDataProvider& in, std::int32_t rows, std::int32_t cols, bool doubles) {
  HostArray a = doubles ? HostArray::Doubles(rows, cols) : HostArray::HostValues(rows, cols);
  const int mixing = in.ConsumeIntegralInRange(0, 3);  // 0: numbers only
  const bool ragged = in.ConsumeBool();
  for (std::int32_t j = 1; j <= cols; ++j) {
    const std::int32_t filled = ragged ? in.ConsumeIntegralInRange<std::int32_t>(0, rows) : rows;
    for (std::int32_t i = 1; i <= rows; ++i) {
      if (in.remaining_bytes() == 0) return a;
      if (doubles)
        a.SetDouble(i, j, Number(in));
      else if (i > filled)
        a.Set(i, j, in.ConsumeBool() ? HostValue::Empty() : HostValue::Text(""));
      else if (mixing > 0 && in.ConsumeIntegralInRange(0, 7) < mixing)
        a.Set(i, j, Scalar(in));
      else
        a.Set(i, j, HostValue::Double(Number(in)));
    }
  }
  return a;
}

HostValue Host(FuzzedDataProvider& in, const std::shared_ptr<quorbit::Worksheet>& sheet) {
  const auto size = [&] {
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: return 1;
      case 1: return 2;
      case 2: return 3;
      default: return in.ConsumeIntegralInRange(0, 12);
    }
  };
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
    case 1: return Scalar(in);
    case 2: {  // a range of the worksheet
      const std::int32_t r1 = in.ConsumeIntegralInRange(1, 4), c1 = in.ConsumeIntegralInRange(1, 4);
      const std::int32_t rows = std::max(1, size()), cols = std::max(1, size());
      const HostArray cells = Block(in, rows, cols, false);
      for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j) sheet->SetValue(r1 + i - 1, c1 + j - 1, cells.Get(i, j));
      return sheet->Range(r1, c1, r1 + rows - 1, c1 + cols - 1);
    }
    case 3: {  // one dimension
      const std::int32_t n = size();
      HostArray a(quorbit::kVarVariant, {{1, n}});
      for (std::int32_t i = 1; i <= n && in.remaining_bytes() > 0; ++i) a.Set(i, HostValue::Double(Number(in)));
      return HostValue::Array(std::move(a));
    }
    case 4: {  // bounds other than 1
      const std::int32_t lower = in.ConsumeIntegralInRange(-2, 2), rows = size(), cols = size();
      HostArray a(quorbit::kVarVariant, {{lower, lower + rows - 1}, {lower, lower + cols - 1}});
      for (std::int32_t i = lower; i < lower + rows; ++i)
        for (std::int32_t j = lower; j < lower + cols && in.remaining_bytes() > 0; ++j) a.Set(i, j, Scalar(in));
      return HostValue::Array(std::move(a));
    }
    default: return HostValue::Array(Block(in, size(), size(), in.ConsumeBool()));
  }
}

bool NamesAFile(std::string_view argument) {
  return argument.find("file") != std::string_view::npos || argument.find("File") != std::string_view::npos;
}

// With QUORBIT_FUZZ_TRACE set (replaying a finding), the export and its
// arguments on standard error before the call.
void Trace(const ExportInfo& e, const Call& call) {
  std::cerr << e.name << "(";
  for (std::size_t i = 0; i < e.arguments.size(); ++i) {
    const CallValue& v = call.args[i];
    std::cerr << (i ? ", " : "") << e.arguments[i].name << " = ";
    switch (e.arguments[i].kind) {
      case Kind::Host:
      case Kind::HostCopy:
      case Kind::HostOut: std::cerr << v.host; break;
      case Kind::Double:
      case Kind::DoubleRef: std::cerr << v.number; break;
      case Kind::Text:
        if (v.nullText)
          std::cerr << "null";
        else
          std::cerr << '"' << v.text << '"';
        break;
      default: std::cerr << v.integer; break;
    }
  }
  std::cerr << ")" << std::endl;
}

void EmptyScratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/quorbit_exports_fuzz.XXXXXX";
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    static std::string base = std::string(tmp) + "/quorbit_exports_fuzz.XXXXXX";
    if (!mkdtemp(base.data())) std::abort();
    ScratchFolder = base;
  } else {
    if (!mkdtemp(folder)) std::abort();
    ScratchFolder = folder;
  }
  setenv("TMPDIR", ScratchFolder.c_str(), 1);
  // What the loader does when a host loads the library: seeds the generators.
  quorbit::QuorbitLoad();
  // A call at the library's work limit of 2^24 draws or cells takes seconds
  // under the sanitizers; at 2^20 every path at and past the limit is still
  // taken and each call stays well inside the run's time limit.
  quorbit::LowerWorkLimit(kWorkLimit);
  if (chdir(ScratchFolder.c_str()) != 0) std::abort();
  // Removed when the run ends (a crash leaves it for the finding's replay).
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t index = in.ConsumeIntegralInRange<std::size_t>(0, kExportList.size() - 1);
  const ExportInfo& e = kExportList[index];
  auto sheet = quorbit::Worksheet::Create();
  Call call;
  call.result = in.ConsumeBool() ? HostValue() : HostValue::Double(1);
  for (std::size_t i = 0; i < e.arguments.size(); ++i) {
    CallValue& v = call.args[i];
    const ArgumentInfo& a = e.arguments[i];
    switch (a.kind) {
      case Kind::Host:
      case Kind::HostCopy:
      case Kind::HostOut: v.host = Host(in, sheet); break;
      case Kind::Double:
      case Kind::DoubleRef: v.number = Number(in); break;
      case Kind::Int32:
      case Kind::Int32Ref:
      case Kind::Int16:
      case Kind::Uint8: v.integer = Integer(in); break;
      case Kind::Text:
        v.nullText = in.ConsumeIntegralInRange(0, 9) == 0;
        v.text = NamesAFile(a.name) ? "f" + Text(in, false) : Text(in, a.name == "formula");
        break;
      default: break;
    }
  }
  static const bool kTrace = std::getenv("QUORBIT_FUZZ_TRACE") != nullptr;
  if (kTrace) Trace(e, call);
  try {
    e.invoke(LinkedFunction(index), call);
  } catch (...) {
    std::fprintf(stderr, "an exception escaped %.*s\n", static_cast<int>(e.name.size()), e.name.data());
    std::abort();
  }
  EmptyScratch();
  return 0;
}

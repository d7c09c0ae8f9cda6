// The handlers of the exports.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "numlib/random_deviates.h"
#include "platform/ui/clipboard.h"
#include "quorbit/export.h"

namespace quorbit {
namespace {

volatile double Zero = 0.0;
volatile double Big = std::numeric_limits<double>::max();
volatile double Sink = 0.0;  // keeps the faulting operations

TEST(ExportHandler, ExceptionsAndFloatingPointFaultsGiveTheHandlerValue) {
  HostValue result = HostValue::Text("partial");
  ExportHandler(result, HandlerValue(), [&] { throw std::runtime_error("boom"); });
  EXPECT_EQ(result, HostValue::Integer(999997));

  // Each fault that the library treats as an exception.
  const std::function<void()> faults[] = {
      [] { Sink = 1.0 / Zero; },
      [] { Sink = std::sqrt(-1.0 - Zero); },
      [] { Sink = Big * 2.0; },
      [] { Sink = std::log(Zero); },
  };
  for (const auto& fault : faults) {
    result = HostValue::Double(1);
    ExportHandler(result, HandlerValue(kDllMemError), [&] {
      result = HostValue::Double(2);
      fault();
    });
    EXPECT_EQ(result, HostValue::Integer(999996));
  }

  // Underflow and inexact results are no faults.
  result = HostValue();
  ExportHandler(result, HandlerValue(), [&] { result = HostValue::Double(1e-300 * (1e-300 + Zero) + 1.0 / 3.0); });
  EXPECT_EQ(result.Type(), kVarDouble);

  EXPECT_EQ(ScalarHandler(999997.0, [] { return 1.5; }), 1.5);
  EXPECT_EQ(ScalarHandler(999997.0, [] { return 1.0 / Zero; }), 999997.0);
  EXPECT_EQ(ScalarHandler<std::int32_t>(0, []() -> std::int32_t { throw HostError("x"); }), 0);

  std::string message;
  RunHandled([] { throw MathError("Invalid Shape"); }, [&](const std::string& m) { message = m; });
  EXPECT_EQ(message, "Invalid Shape");
}

TEST(ExportHandler, NestedExportsKeepTheOuterFaults) {
  // A fault before an inner export is still the outer export's fault.
  HostValue outer;
  ExportHandler(outer, HandlerValue(), [&] {
    Sink = 1.0 / Zero;
    HostValue inner;
    ExportHandler(inner, HandlerValue(kDllMemError), [&] { inner = HostValue::Double(1); });
    EXPECT_EQ(inner, HostValue::Double(1));
    outer = HostValue::Double(2);
  });
  EXPECT_EQ(outer, HostValue::Integer(999997));

  // A fault handled inside an inner export is not the outer one's.
  ExportHandler(outer, HandlerValue(), [&] {
    HostValue inner;
    ExportHandler(inner, HandlerValue(kDllMemError), [&] { Sink = 1.0 / Zero; });
    EXPECT_EQ(inner, HostValue::Integer(999996));
    outer = HostValue::Double(2);
  });
  EXPECT_EQ(outer, HostValue::Double(2));
}

TEST(ExportHandler, UnhandledPassesFailuresOn) {
  EXPECT_EQ(Unhandled([] { return 2; }), 2);
  EXPECT_THROW(Unhandled([] { Sink = 1.0 / Zero; }), MathError);
  EXPECT_THROW(Unhandled([] { throw HostError("x"); }), HostError);
  // A fault left over from before does not count against the next export.
  Sink = 1.0 / Zero;
  EXPECT_NO_THROW(Unhandled([] {}));
}

// The frame around every export: whatever the body lets out, of whatever
// type, becomes the failure value, and a partial result is replaced.
TEST(ExportFrame, AnswersEveryEscapeWithTheFailureValue) {
  const std::function<void()> escapes[] = {
      [] { throw std::bad_alloc(); },
      [] { throw MathError("Floating point overflow"); },
      [] { throw 42; },
      [] { (void)std::vector<int>().at(3); },
  };
  for (const auto& escape : escapes) {
    HostValue result = HostValue::Text("partial");
    ExportFrame(
        [&] {
          result = HostValue::Double(1);
          escape();
        },
        [&] { result = HostValue::Integer(999997); });
    EXPECT_EQ(result, HostValue::Integer(999997));
    EXPECT_TRUE(std::isnan(ScalarExportFrame(std::numeric_limits<double>::quiet_NaN(), [&]() -> double {
      escape();
      return 1;
    })));
  }
  HostValue result;
  ExportFrame([&] { result = HostValue::Double(2); }, [&] { result = HostValue::Integer(999997); });
  EXPECT_EQ(result, HostValue::Double(2));
  EXPECT_EQ(ScalarExportFrame<std::int32_t>(0, [] { return 5; }), 5);
  // A failure value that cannot be built either leaves the frame quietly.
  EXPECT_NO_THROW(ExportFrame([] { throw 1; }, [] { throw std::bad_alloc(); }));
}

// What reaches a cell or a message box is the library's own text, never the
// C++ run-time's.
TEST(ExceptionText, TheLibrarysTextsOrTheCodesMessage) {
  const auto text = [](auto&& thrower) {
    try {
      thrower();
    } catch (...) {
      return ExceptionText(std::current_exception());
    }
    return std::string("nothing thrown");
  };
  EXPECT_EQ(text([] { throw MathError("Invalid Shape"); }), "Invalid Shape");
  EXPECT_EQ(text([] { throw LibraryError("Cannot open file m.txt"); }), "Cannot open file m.txt");
  EXPECT_EQ(text([] { throw HostError("Host value is not a number"); }), "Host value is not a number");
  EXPECT_EQ(text([] { throw numlib::DeviateError("Invalid Value"); }), "Invalid Value");
  EXPECT_EQ(text([] { throw platform::ui::ClipboardError("Cannot open clipboard"); }), "Cannot open clipboard");
  EXPECT_EQ(text([] { throw std::bad_alloc(); }), "DLL_MEM_ERROR: Memory allocation error");
  EXPECT_EQ(text([] { std::vector<int>(3).reserve(std::size_t(1) << 62); }), "DLL_MEM_ERROR: Memory allocation error");
  EXPECT_EQ(text([] { (void)std::vector<int>().at(3); }), "DLL_NUM_ERROR: Unspecified numeric error");
  EXPECT_EQ(text([] { throw std::runtime_error("basic_string::_M_create"); }),
            "DLL_NUM_ERROR: Unspecified numeric error");
  EXPECT_EQ(text([] { throw 42; }), "DLL_NUM_ERROR: Unspecified numeric error");
  EXPECT_STREQ(ErrorCodeMessage(999995), "DLL_DIM_ERROR: Array dimensions incorrect");
  EXPECT_STREQ(ErrorCodeMessage(12), "Unspecified error");
}

}  // namespace
}  // namespace quorbit

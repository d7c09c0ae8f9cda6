// The handlers of the exports.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "quorbit/export.h"

namespace quorbit {
namespace {

volatile double zero = 0.0;
volatile double big = std::numeric_limits<double>::max();
volatile double sink = 0.0;  // keeps the faulting operations

TEST(ExportHandler, ExceptionsAndFloatingPointFaultsGiveTheHandlerValue) {
  HostValue result = HostValue::Text("partial");
  ExportHandler(result, HandlerValue(), [&] { throw std::runtime_error("boom"); });
  EXPECT_EQ(result, HostValue::Integer(999997));

  // Each fault that the library treats as an exception.
  const std::function<void()> faults[] = {
      [] { sink = 1.0 / zero; },
      [] { sink = std::sqrt(-1.0 - zero); },
      [] { sink = big * 2.0; },
      [] { sink = std::log(zero); },
  };
  for (const auto& fault : faults) {
    result = HostValue::Double(1);
    ExportHandler(result, HandlerValue(DLL_MEM_ERROR), [&] {
      result = HostValue::Double(2);
      fault();
    });
    EXPECT_EQ(result, HostValue::Integer(999996));
  }

  // Underflow and inexact results are no faults.
  result = HostValue();
  ExportHandler(result, HandlerValue(), [&] { result = HostValue::Double(1e-300 * (1e-300 + zero) + 1.0 / 3.0); });
  EXPECT_EQ(result.Type(), varDouble);

  EXPECT_EQ(ScalarHandler(999997.0, [] { return 1.5; }), 1.5);
  EXPECT_EQ(ScalarHandler(999997.0, [] { return 1.0 / zero; }), 999997.0);
  EXPECT_EQ(ScalarHandler<std::int32_t>(0, []() -> std::int32_t { throw HostError("x"); }), 0);

  std::string message;
  RunHandled([] { throw MathError("Invalid Shape"); }, [&](const std::string& m) { message = m; });
  EXPECT_EQ(message, "Invalid Shape");
}

TEST(ExportHandler, NestedExportsKeepTheOuterFaults) {
  // A fault before an inner export is still the outer export's fault.
  HostValue outer;
  ExportHandler(outer, HandlerValue(), [&] {
    sink = 1.0 / zero;
    HostValue inner;
    ExportHandler(inner, HandlerValue(DLL_MEM_ERROR), [&] { inner = HostValue::Double(1); });
    EXPECT_EQ(inner, HostValue::Double(1));
    outer = HostValue::Double(2);
  });
  EXPECT_EQ(outer, HostValue::Integer(999997));

  // A fault handled inside an inner export is not the outer one's.
  ExportHandler(outer, HandlerValue(), [&] {
    HostValue inner;
    ExportHandler(inner, HandlerValue(DLL_MEM_ERROR), [&] { sink = 1.0 / zero; });
    EXPECT_EQ(inner, HostValue::Integer(999996));
    outer = HostValue::Double(2);
  });
  EXPECT_EQ(outer, HostValue::Double(2));
}

TEST(ExportHandler, UnhandledPassesFailuresOn) {
  EXPECT_EQ(Unhandled([] { return 2; }), 2);
  EXPECT_THROW(Unhandled([] { sink = 1.0 / zero; }), MathError);
  EXPECT_THROW(Unhandled([] { throw HostError("x"); }), HostError);
  // A fault left over from before does not count against the next export.
  sink = 1.0 / zero;
  EXPECT_NO_THROW(Unhandled([] {}));
}

}  // namespace
}  // namespace quorbit

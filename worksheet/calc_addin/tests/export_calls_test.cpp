// Calls of the exports by their place in the table, as the Calc extension
// makes them: arguments of the wrong kind answered before the call, results
// and outputs in host values.
#include "export_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "quorbit/export.h"
#include "quorbit/export_list.h"
#include "quorbit/workbook.h"

namespace quorbit::calc_addin {
namespace {

std::size_t Index(std::string_view name) {
  for (std::size_t i = 0; i < exports::kExportList.size(); ++i)
    if (exports::kExportList[i].name == name) return i;
  ADD_FAILURE() << name << " is not in the table";
  return 0;
}

HostValue Call(std::string_view name, std::vector<HostValue> args) { return CallExport(Index(name), args); }

const auto kD = HostValue::Double;
const auto kT = HostValue::Text;

TEST(ExportCalls, ConvertCallAndGiveTheResult) {
  const HostValue p = Call("dNormDist", {kD(1.3), kD(0.5), kD(2), kD(1)});
  ASSERT_EQ(p.Type(), kVarDouble);
  EXPECT_NEAR(p.AsDouble(), 0.6554217416103242, 1e-15);  // deviates_test.cpp, normal cdf
  EXPECT_EQ(Call("RavError", {kD(999996)}), kT("DLL_MEM_ERROR: Memory allocation error"));
  EXPECT_EQ(Call("dSumSeq", {kD(3), kD(2)}), HostValue::Integer(14));  // 1 + 4 + 9
  // An omitted argument is empty: the density instead of the distribution.
  EXPECT_NEAR(Call("dNormDist", {kD(0), kD(0), kD(1), HostValue()}).AsDouble(), 0.3989422804014327, 1e-15);
}

TEST(ExportCalls, ArgumentsOfTheWrongKindGiveTheConversionCode) {
  const struct {
    const char* name;
    std::vector<HostValue> args;
  } cases[] = {
      {"dNormDist", {kT("x"), kD(0), kD(1), kD(1)}},   // a text for a number
      {"Eye", {kD(3e9)}},                              // beyond a 32-bit integer
      {"dRandInt", {kD(1), kD(NAN)}},                  // not a number at all
      {"dReprodValue", {kD(1), kD(40000)}},            // beyond a 16-bit integer
      {"dQuickSort", {kD(1), kD(300), kD(1)}},         // beyond a Boolean byte
      {"dStripSheetNames", {HostValue::Error(2015)}},  // an error value for a text
  };
  for (const auto& c : cases) {
    const HostValue r = Call(c.name, c.args);
    EXPECT_TRUE(r == HostValue::Integer(kDllMemError) || r == kD(kDllMemError)) << c.name << ": " << r;
  }
  EXPECT_EQ(Call("dNormDist", {kD(0), kD(0), kD(1)}), kD(kDllMemError));  // too few arguments
}

TEST(ExportCalls, OutputsComeBackInTheArguments) {
  // Copying a constant into the input block five times: mean 3, no variance.
  auto sheet = Worksheet::Create();
  sheet->SetValue(1, 2, kD(3));
  std::vector<HostValue> args = {sheet->Range(1, 1, 1, 1),
                                 sheet->Range(1, 2, 1, 2),
                                 sheet->Range(1, 2, 1, 2),
                                 kD(5),
                                 HostValue(),
                                 HostValue(),
                                 HostValue(),
                                 HostValue()};
  EXPECT_EQ(CallExport(Index("pTimeIteration"), args), HostValue());
  ASSERT_TRUE(args[4].IsArray()) << args[4];
  EXPECT_EQ(args[4].AsArray().Get(1, 1), kD(3));
  EXPECT_EQ(args[5].AsArray().Get(1, 1), kD(0));
  EXPECT_EQ(sheet->Value(1, 1), kD(3));
}

TEST(ExportCalls, FailureValuesOfTheTable) {
  // An argument that names the failure value gives that argument.
  EXPECT_EQ(FailureValue(Index("dPoissonLike"), std::vector<HostValue>{kT("x"), kD(1), kD(-7)}), kD(-7));
  EXPECT_TRUE(std::isnan(FailureValue(Index("Determ"), {}).AsDouble()));
  EXPECT_EQ(FailureValue(Index("dMean"), {}), kD(999997));
}

}  // namespace
}  // namespace quorbit::calc_addin

// Load, unload and the host's version.
#include <gtest/gtest.h>

#include <QLocale>

#include "numlib/mersenne_twister.h"
#include "numlib/multiply_with_carry.h"
#include "quorbit/host_conversions.h"
#include "quorbit/library_state.h"

namespace quorbit {
namespace {

class LibraryState : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override {
    QuorbitUnload();
    SetHostProgId(std::nullopt);
    QLocale::setDefault(QLocale::c());
  }
};

TEST_F(LibraryState, LoadSeedsBothGeneratorsFromTheRunTimeDrawsAlike) {
  // Run-time draws below 2^31 - 1 from seed 0, and what they seed:
  // /usr/bin/python3 -c "s=0
  // for k in range(3): s=(s*134775813+1)%2**32; print((s*2147483647)>>32)"
  //   -> 0, 67387906, 1849087502
  // MT19937 (1998 seeding) from 1849087502, first three words, by the
  // textbook recurrence in Python: 788560198, 1270063066, 1913984778.
  // MWC from X1 = 67387906, X2 = 0: first raw output 748683264.
  for (int load = 0; load < 2; ++load) {
    numlib::RuntimeRandomSeed = 12345;  // whatever ran before
    Library.fixedMode = true;
    Library.generatorIndex = 1;
    QuorbitLoad();
    EXPECT_FALSE(Library.fixedMode);
    EXPECT_EQ(Library.generatorIndex, 0);
    EXPECT_TRUE(Library.showProgress);
    EXPECT_EQ(Library.lastSeed, 0);
    ASSERT_NE(Library.libraryMtState, nullptr);
    EXPECT_EQ(numlib::MwcState.x1, 67387906u);
    EXPECT_EQ(numlib::MwcState.x2, 0u);
    EXPECT_EQ(numlib::MtNext32(Library.libraryMtState), 788560198u);
    EXPECT_EQ(numlib::MtNext32(Library.libraryMtState), 1270063066u);
    EXPECT_EQ(numlib::MtNext32(Library.libraryMtState), 1913984778u);
    EXPECT_EQ(numlib::NextMwc32(), 748683264);
    QuorbitUnload();
    EXPECT_EQ(Library.libraryMtState, nullptr);
  }
}

TEST_F(LibraryState, VersionTextsFromTheHostRegistration) {
  struct Case {
    std::optional<std::string> progId;
    const char* text;
    std::int32_t major;
  };
  const Case cases[] = {
      {"Excel.Application.11", "11.0", 11},
      {"Excel.Application.9", "9.0", 9},
      {"Excel.Application.16", "16.0", 16},
      {"OtherHost.Application", ".0", 0},  // no prefix
      {"", ".0", 0},                       // registered, value unreadable
      {std::nullopt, "0", 0},              // not registered
      {"Excel.Application.99999999999", "99999999999.0", 0},
  };
  for (const Case& k : cases) {
    SetHostProgId(k.progId);
    EXPECT_EQ(ReadExcelProgId(), k.text);
    EXPECT_EQ(ExcelMajorVersion(), k.major) << k.text;
    HostValue r;
    dExcelVersion(r);
    ASSERT_TRUE(r.IsArray());
    EXPECT_EQ(r.AsArray().Bound(1), (ArrayBound{1, 1}));
    EXPECT_EQ(r.AsArray().Get(1, 1), HostValue::Text(k.text));
  }
}

TEST_F(LibraryState, LoadReadsTheMajorVersionInTheUserLocale) {
  SetHostProgId("Excel.Application.11");
  QuorbitLoad();
  EXPECT_EQ(Library.hostMajorVersion, 11);
  EXPECT_EQ(MaxResultCells(), 2147483647);

  // With a decimal comma "11.0" is not a number.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  QuorbitLoad();
  EXPECT_EQ(Library.hostMajorVersion, 0);
  EXPECT_EQ(MaxResultCells(), 5461);

  SetHostProgId(std::nullopt);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QuorbitLoad();
  EXPECT_EQ(Library.hostMajorVersion, 0);
  HostValue r;
  dExcelVersion(r);
  EXPECT_EQ(r.AsArray().Get(1, 1), HostValue::Text("0"));
}

TEST_F(LibraryState, RegistrationFromTheEnvironmentUnlessSetInProcess) {
  setenv("QUORBIT_HOST_PROGID", "Excel.Application.12", 1);
  SetHostProgId(std::nullopt);
  EXPECT_EQ(ReadExcelProgId(), "0");  // the in-process setting wins
  unsetenv("QUORBIT_HOST_PROGID");
}

}  // namespace
}  // namespace quorbit

// The shared library as a host loads it: the load run by the loader. (Which
// symbols it exports is checked against the table of exports, in
// worksheet/exports/tests.)
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "quorbit/host_interface.h"
#include "quorbit/host_value.h"
#include "quorbit/mantel_form.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

// The OpenMP run-time that muParser brings in keeps a few bytes from its
// load that an unload would lose: this process holds it, so the library's
// unloads below leave it loaded.
[[maybe_unused]] void* const kOpenMpRuntime = dlopen("libgomp.so.1", RTLD_NOW | RTLD_NODELETE);

TEST(SharedLibrary, RunsTheLoad) {
  setenv("QUORBIT_HOST_PROGID", "Excel.Application.11", 1);
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  unsetenv("QUORBIT_HOST_PROGID");

  using RavErrorFn = void (*)(HostValue&, std::int32_t);
  auto ravError = reinterpret_cast<RavErrorFn>(dlsym(lib, "RavError"));
  ASSERT_NE(ravError, nullptr);
  HostValue r;
  ravError(r, 999995);
  EXPECT_EQ(r, HostValue::Text("DLL_DIM_ERROR: Array dimensions incorrect"));

  using VersionFn = void (*)(HostValue&);
  auto version = reinterpret_cast<VersionFn>(dlsym(lib, "dExcelVersion"));
  ASSERT_NE(version, nullptr);
  version(r);  // read anew: the variable is gone
  EXPECT_EQ(r.AsArray().Get(1, 1), HostValue::Text("0"));

  // The load seeded the generators as on every load: dGetSeed 0, and the
  // multiply-with-carry generator's first raw output from the load draws
  // (derived in worksheet/core/tests/library_state_test.cpp).
  using IntFn = std::int32_t (*)();
  EXPECT_EQ(reinterpret_cast<IntFn>(dlsym(lib, "dGetSeed"))(), 0);
  EXPECT_EQ(reinterpret_cast<IntFn>(dlsym(lib, "RandLongMarsaglia"))(), 748683264);
  r = HostValue();
  EXPECT_EQ(dlclose(lib), 0);
}

// A host installs its clipboard, its version and its limit of array results
// through the one host entry; an empty installation is headless again.
TEST(SharedLibrary, HostInstallsItsServicesAndIdentity) {
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using InstallFn = void (*)(const HostInterface&);
  using ResultFn = void (*)(HostValue&);
  using DistanceFn = void (*)(HostValue&, const HostValue&, std::int32_t);
  auto install = reinterpret_cast<InstallFn>(dlsym(lib, "QuorbitInstallHost"));
  auto version = reinterpret_cast<ResultFn>(dlsym(lib, "dExcelVersion"));
  auto euclidean = reinterpret_cast<DistanceFn>(dlsym(lib, "dEuclidean"));
  ASSERT_TRUE(install && version && euclidean);

  platform::ui::MemoryClipboard clipboard;
  HostInterface host;
  host.services.clipboard = &clipboard;
  host.versionText = "7.4.7.2";
  host.resultCellLimit = 4;
  install(host);
  HostValue r;
  version(r);
  EXPECT_EQ(r.AsArray().Get(1, 1), HostValue::Text("7.4.7.2"));

  // Three rows give a 3 x 3 matrix: above the host's limit of 4 cells, so
  // it is also copied to the host's clipboard.
  HostArray table = HostArray::Doubles(3, 1);
  table.SetDouble(2, 1, 3);
  table.SetDouble(3, 1, 5);
  euclidean(r, HostValue::Array(table), 0);
  ASSERT_TRUE(r.IsArray());
  EXPECT_EQ(r.AsArray().Get(3, 1), HostValue::Double(5));
  EXPECT_EQ(clipboard.Text(), "0\t0\t0\t\r\n3\t0\t0\t\r\n5\t2\t0\t\r\n");  // the lower triangle

  install(HostInterface{});
  version(r);
  EXPECT_EQ(r.AsArray().Get(1, 1), HostValue::Text("0"));
  r = HostValue();
  EXPECT_EQ(dlclose(lib), 0);
}

// Formats that no locale has: an apostrophe as the decimal separator.
class ApostropheFormats final : public platform::UserFormats {
 public:
  [[nodiscard]] platform::NumberSymbols Numbers() const override { return {"'", "-", "+"}; }
  [[nodiscard]] std::string DateText(long long serialDay) const override { return std::to_string(serialDay); }
  [[nodiscard]] std::string TimeText(int msecs) const override { return std::to_string(msecs); }
  [[nodiscard]] std::vector<std::size_t> SortedOrder(const std::vector<std::string>& texts, bool,
                                                     platform::Progress*) const override {
    return std::vector<std::size_t>(texts.size());
  }
};

// The host's formats write the library's number texts (here a large result's
// copy); without them the library's own formats do again.
TEST(SharedLibrary, HostInstallsItsFormats) {
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using InstallFn = void (*)(const HostInterface&);
  using DistanceFn = void (*)(HostValue&, const HostValue&, std::int32_t);
  auto install = reinterpret_cast<InstallFn>(dlsym(lib, "QuorbitInstallHost"));
  auto euclidean = reinterpret_cast<DistanceFn>(dlsym(lib, "dEuclidean"));
  ASSERT_TRUE(install && euclidean);

  const ApostropheFormats formats;
  platform::ui::MemoryClipboard clipboard;
  HostInterface host;
  host.services.clipboard = &clipboard;
  host.resultCellLimit = 1;
  host.formats = &formats;
  install(host);
  HostArray table = HostArray::Doubles(2, 1);
  table.SetDouble(2, 1, 1.5);
  HostValue r;
  euclidean(r, HostValue::Array(table), 0);
  EXPECT_EQ(clipboard.Text(), "0\t0\t\r\n1'5\t0\t\r\n");

  host.formats = nullptr;
  install(host);
  euclidean(r, HostValue::Array(table), 0);
  EXPECT_EQ(clipboard.Text().find('\''), std::string::npos) << clipboard.Text();
  install(HostInterface{});
  r = HostValue();
  EXPECT_EQ(dlclose(lib), 0);
}

// A view of the Mantel-test window outside the library reads the form and
// hands the user's actions to the library's handlers.
TEST(SharedLibrary, HostShowsTheMantelWindowThroughTheLibrarysHandlers) {
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using InstallFn = void (*)(const HostInterface&);
  using MantelFn = std::int32_t (*)(const HostValue&, const HostValue&);
  auto install = reinterpret_cast<InstallFn>(dlsym(lib, "QuorbitInstallHost"));
  auto mantel = reinterpret_cast<MantelFn>(dlsym(lib, "dMantelFromRange"));
  ASSERT_TRUE(install && mantel);

  platform::ui::MemoryClipboard clipboard;
  std::string shownMatrix, shownStatistic;
  HostInterface host;
  host.services.clipboard = &clipboard;
  host.mantelWindow = [&](MantelTestForm& form, const MantelCommands& act) {
    shownMatrix = form.matrix1Grid.TabText();
    act(MantelCommand::Statistic);
    shownStatistic = form.statisticText;
    act(MantelCommand::Close);  // copies the results first
    EXPECT_TRUE(form.closed);
  };
  install(host);

  // Labelled matrices whose lower triangles are (1, 2, 3) and (2, 4, 6): a
  // correlation of 1.
  auto sheet = Worksheet::Create();
  const auto d = HostValue::Double;
  const auto t = HostValue::Text;
  for (std::int32_t column : {1, 6}) {
    const double f = column == 1 ? 1 : 2;
    sheet->Fill(1, column,
                {{t(""), t("a"), t("b"), t("c")},
                 {t("a"), d(0), d(0), d(0)},
                 {t("b"), d(f), d(0), d(0)},
                 {t("c"), d(2 * f), d(3 * f), d(0)}});
  }
  EXPECT_EQ(mantel(sheet->Range(1, 1, 4, 4), sheet->Range(1, 6, 4, 9)), -1);
  EXPECT_NE(shownMatrix.find("3"), std::string::npos);
  EXPECT_EQ(shownStatistic, "Correlation is    1.000");

  install(HostInterface{});
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
}  // namespace quorbit

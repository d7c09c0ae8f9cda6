#include "quorbit/generators.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "numlib/multiply_with_carry.h"
#include "platform/testing/scratch_folder.h"
#include "platform/ui/recording_ui.h"
#include "quorbit/bad_input_table.h"
#include "quorbit/block_work.h"
#include "quorbit/clipboard_copy.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"

namespace quorbit {
namespace {

// Reference values: MT19937 with the 1998 seeding and the multiply-with-carry
// recurrence, written out in Python (/usr/bin/python3, doubles):
//   MT(123) first words 2498382808, 152993866; first uniform 0.5817000772804022;
//   polar pair from them 0.08393770422794355, -0.4770968770833524.
//   MWC(5, 7) raw outputs 1603292417, 1023509434; first uniform 0.8732956054154783.
constexpr double kMt123Uniform = 0.5817000772804022;
constexpr double kPolarFirst = 0.08393770422794355;
constexpr double kPolarSecond = -0.4770968770833524;

class Generators : public ::testing::Test {
 protected:
  void SetUp() override { QuorbitLoad(); }
  void TearDown() override {
    Services() = LibraryServices{};
    QuorbitUnload();
  }
  static std::string Name(const HostValue& r) { return r.AsArray().Get(1, 1).AsText(); }
};

TEST_F(Generators, SetRanSelectsAndNames) {
  HostValue r;
  SetRan(r, 1);
  EXPECT_EQ(Name(r), "Marsaglia");
  EXPECT_EQ(dRandSeed(5, 7), -1);
  EXPECT_NEAR(static_cast<double>(RandUniform()), 0.8732956054154783, 1e-15);

  SetRan(r, 2);  // any other value: the name of the default, the selection kept
  EXPECT_EQ(Name(r), "Mersenne Twister");
  EXPECT_EQ(Library.generatorIndex, 1);
  EXPECT_EQ(RandLongMarsaglia(), 1023509434);  // the multiply-with-carry stream went on

  SetRan(r, 0);
  EXPECT_EQ(Name(r), "Mersenne Twister");
  EXPECT_EQ(dSetSeed(123), -1);
  EXPECT_EQ(RandUniform(), static_cast<long double>(kMt123Uniform));
}

TEST_F(Generators, SeedingRepeatsStreamsAndTouchesOnlyTheSelectedGenerator) {
  auto draws = [] {
    std::vector<long double> d;
    for (int k = 0; k < 5; ++k) d.push_back(RandUniform());
    return d;
  };
  dSetSeed(123);
  const auto first = draws();
  dSetSeed(123);
  EXPECT_EQ(draws(), first);
  EXPECT_EQ(dGetSeed(), 123);

  // The Mersenne Twister takes seed1 only.
  dRandSeed(7, 1);
  const auto seven = draws();
  dRandSeed(7, 2);
  EXPECT_EQ(draws(), seven);

  // Both zero: only the run-time generator; neither library generator moves.
  const numlib::MtState mt = *Library.libraryMtState;
  const numlib::MwcGeneratorState mwc = numlib::MwcState;
  EXPECT_EQ(dRandSeed(0, 0), 0);
  EXPECT_EQ(std::memcmp(&mt, Library.libraryMtState, sizeof mt), 0);
  EXPECT_EQ(numlib::MwcState.x1, mwc.x1);
  EXPECT_EQ(dRandSeed(5, 0), -1);

  // Seeding the Mersenne Twister leaves the multiply-with-carry state alone;
  // RandLongMarsaglia advances it whichever is selected.
  const numlib::MwcGeneratorState before = numlib::MwcState;
  dSetSeed(9);
  EXPECT_EQ(numlib::MwcState.x1, before.x1);
  EXPECT_EQ(numlib::MwcState.x2, before.x2);
  (void)RandLongMarsaglia();
  EXPECT_NE(numlib::MwcState.x1, before.x1);
}

// Seeds that would leave a half of the multiply-with-carry generator, or the
// whole Mersenne Twister, at 0 for ever give 0 and leave the generator as it
// was; the run still draws.
// The library's loops draw integers from the selected generator's words:
// the same integers as lo + Trunc(RandUniform() (hi + 1 - lo)), dRandInt's
// draw (dRandInt itself draws them so), over spans from 1 to 2^32, with either generator; in fixed mode
// Round((hi - lo) / 2). A call's stream seed takes two words.
TEST_F(Generators, LoopDrawsAreDRandIntsDraws) {
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
  const std::pair<std::int32_t, std::int32_t> ranges[] = {{5, 5}, {1, 2}, {0, 9}, {-7, 3}, {1, 1000000}, {kMin, kMax}};
  for (const std::int32_t generator : {0, 1}) {
    HostValue name;
    SetRan(name, generator);
    for (const auto& [lo, hi] : ranges) {
      dSetSeed(41);
      std::vector<std::int64_t> drawn;
      {
        GeneratorDraws draws;
        for (int i = 0; i < 300; ++i) drawn.push_back(draws.Integer(lo, hi));
      }
      dSetSeed(41);
      for (int i = 0; i < 300; ++i) {
        const long double expected = lo + std::trunc(RandUniform() * (static_cast<long double>(hi) + 1 - lo));
        ASSERT_EQ(drawn[static_cast<std::size_t>(i)], static_cast<std::int64_t>(expected))
            << generator << " " << lo << ".." << hi << " draw " << i;
      }
      dSetSeed(41);
      EXPECT_EQ(IntegerDraws().Next(lo, hi), drawn[0]);
    }
    dSetSeed(41);
    const std::uint64_t seed = StreamSeed();
    dSetSeed(41);
    const std::uint64_t high = GeneratorDraws().Next32();
    EXPECT_EQ(seed >> 32, high);
    EXPECT_EQ(seed & 0xFFFFFFFFu, GeneratorDraws().Next32());
  }
  dRandFix(1);
  const std::pair<std::int32_t, std::int64_t> fixed[] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}};
  for (const auto& [n, index] : fixed) EXPECT_EQ(IntegerDraws().Next(1, n), index) << n;  // Round((n - 1) / 2)
  dRandFix(0);
}

TEST_F(Generators, BadInputGivesTheErrorValue) {
  HostValue r;
  SetRan(r, 1);
  ASSERT_EQ(dRandSeed(5, 7), -1);
  const numlib::MwcGeneratorState before = numlib::MwcState;
  const std::vector<testing_support::BadInput> table = {
      {"multiply-with-carry seeds 2^28, 0", [] { return testing_support::Scalar(dRandSeed(1 << 28, 0)); },
       testing_support::Scalar(0)},
      {"multiply-with-carry seed1 0", [] { return testing_support::Scalar(dRandSeed(0, 7)); },
       testing_support::Scalar(0)},
      {"multiply-with-carry seed1 -2^31", [] { return testing_support::Scalar(dRandSeed(INT32_MIN, 7)); },
       testing_support::Scalar(0)},
      {"multiply-with-carry seed2 0", [] { return testing_support::Scalar(dRandSeed(5, 0)); },
       testing_support::Scalar(0)},
  };
  testing_support::ExpectErrorValues(table);
  EXPECT_EQ(numlib::MwcState.x1, before.x1);
  EXPECT_EQ(numlib::MwcState.x2, before.x2);
  EXPECT_NEAR(static_cast<double>(RandUniform()), 0.8732956054154783, 1e-15);
  const long double z = RandNormal(0, 1);
  EXPECT_TRUE(std::isfinite(z));

  SetRan(r, 0);
  ASSERT_EQ(dRandSeed(5, 7), -1);
  const numlib::MtState mt = *Library.libraryMtState;
  EXPECT_EQ(dRandSeed(0, 7), 0) << "Mersenne Twister seed 0";
  EXPECT_EQ(std::memcmp(&mt, Library.libraryMtState, sizeof mt), 0);
  EXPECT_TRUE(std::isfinite(static_cast<double>(RandNormal(0, 1))));
}

// A seed gives the same normal deviates whatever was drawn before it: an odd
// number of normal draws leaves a kept deviate that the seeding drops.
TEST_F(Generators, SeedingStartsTheNormalStreamAfresh) {
  for (const int which : {0, 1}) {
    HostValue r;
    SetRan(r, which);
    auto normals = [] {
      std::vector<long double> d;
      for (int k = 0; k < 5; ++k) d.push_back(RandNormal(0, 1));
      return d;
    };
    dSetSeed(123);
    const std::vector<long double> fresh = normals();
    if (which == 0) {
      EXPECT_NEAR(static_cast<double>(fresh[0]), kPolarFirst, 1e-15);
      EXPECT_NEAR(static_cast<double>(fresh[1]), kPolarSecond, 1e-15);
    }
    for (const int before : {1, 2, 3}) {
      for (int k = 0; k < before; ++k) (void)RandNormal(0, 1);
      dSetSeed(123);
      EXPECT_EQ(normals(), fresh) << "generator " << which << ", " << before << " normal draws before";
      (void)RandUniform();  // also after uniform draws and a seed from dRandSeed
      dRandSeed(123, 123);
      EXPECT_EQ(normals(), fresh) << "generator " << which << ", dRandSeed";
    }
    // Seeding only the run-time generator leaves the library's streams, the
    // kept deviate with them, where they were.
    dSetSeed(123);
    (void)RandNormal(0, 1);
    EXPECT_EQ(dRandSeed(0, 0), 0);
    EXPECT_EQ(RandNormal(0, 1), fresh[1]);
  }
}

TEST_F(Generators, SwitchesAndFillVector) {
  EXPECT_EQ(dRandFix(5), 1);
  EXPECT_EQ(dRandState(), 1);
  EXPECT_EQ(dRandFix(0), 0);
  EXPECT_EQ(dRandState(), 0);
  EXPECT_EQ(ShowProg(0), 0);
  EXPECT_FALSE(Library.showProgress);
  EXPECT_EQ(ShowProg(-3), 1);

  Vector v(3);
  FillVector(v, 3, false, 2.5L);
  EXPECT_EQ(v[3], 2.5L);
  EXPECT_EQ(v[0], 0.0L);
  dSetSeed(123);
  FillVector(v, 2, true, 2);
  EXPECT_EQ(v[1], 2 * static_cast<long double>(kMt123Uniform));
  EXPECT_THROW(FillVector(v, 4, false, 1), std::out_of_range);
}

// Blocks of work on the pool: every block runs once, and a floating-point
// fault or an exception inside one, on whichever thread, reaches the caller.
TEST(BlockWork, EveryBlockOnceAndFaultsReachTheCaller) {
  std::vector<std::atomic<int>> runs(300);
  ForEachBlock(300, 1e6, nullptr, [&](int block) { ++runs[static_cast<std::size_t>(block)]; });
  EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r == 1; }));
  volatile double big = 1e308;
  EXPECT_THROW(ForEachBlock(300, 1e6, nullptr,
                            [&](int block) {
                              volatile double x = big;
                              if (block == 137) x = x * 10;  // overflow
                            }),
               MathError);
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);  // the caller's flags as they were
  EXPECT_THROW(ForEachBlock(300, 1e6, nullptr,
                            [&](int block) {
                              if (block == 211) throw HostError("block 211");
                            }),
               HostError);
}

class ScriptedProgress : public ProgressWindow {
 public:
  explicit ScriptedProgress(std::vector<int>* positions) : positions_(positions) {}
  void Start(std::string_view, int maximum) override { positions_->push_back(-maximum); }
  void SetPosition(int p) override { positions_->push_back(p); }
  void Close() override { positions_->push_back(0); }

 private:
  std::vector<int>* positions_;
};

class DiehardFile : public Generators {
 protected:
  void SetUp() override {
    Generators::SetUp();
    Services().ui = &ui_;
    Services().makeProgress = [this] { return std::make_unique<ScriptedProgress>(&positions_); };
    Services().processMessages = [this] { ++pumped_; };
  }
  void TearDown() override { Generators::TearDown(); }
  platform::ui::testing::RecordingUi ui_;
  std::vector<int> positions_;
  int pumped_ = 0;
  platform::testing::ScratchFolder scratch_{"quorbit-diehard"};
  const std::filesystem::path& dir_ = scratch_.Path();
};

TEST_F(DiehardFile, WritesOneHundredBlocksOfInvertedTwisterWords) {
  const std::string file = (dir_ / "RavTest.bin").string();
  ui_.ChooseNextSaveFile(file);
  numlib::RuntimeRandomSeed = 42;
  // The seed Diehard draws, and the words it must write.
  std::uint32_t seed = 42;
  seed = seed * 134775813u + 1u;
  numlib::MtState* expected = nullptr;
  numlib::MtCreate(expected, static_cast<std::uint32_t>((std::uint64_t{seed} * 2147483647u) >> 32));

  Diehard();

  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 11520000u);
  for (std::size_t k = 0; k < 2880000; ++k) {  // every word
    const std::uint32_t w = numlib::MtNext32(expected) ^ 0x80000000u;
    const std::uint32_t got = bytes[4 * k] | bytes[4 * k + 1] << 8 | bytes[4 * k + 2] << 16 |
                              static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24;
    ASSERT_EQ(got, w) << k;
  }
  numlib::MtFree(expected);

  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].caption, "Ravellon: Generate test file");
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::OkCancel);
  EXPECT_EQ(ui_.messages[1].text, "Test file written successfully.\rThe file " + file +
                                      "\rcan now be tested using Marsaglia's DIEHARD program.");
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_EQ(ui_.saveRequests[0].initialName, "RavTest.bin");
  EXPECT_EQ(ui_.saveRequests[0].filter, "Binary files (*.bin)|*.bin|All files (*.*)|*.*");
  EXPECT_EQ(ui_.waitCursorDepth, 0);
  EXPECT_EQ(ui_.waitCursorShown, 1);
  EXPECT_EQ(pumped_, 100);
  ASSERT_EQ(positions_.size(), 102u);
  EXPECT_EQ(positions_.front(), -100);
  EXPECT_EQ(positions_[100], 100);
  EXPECT_EQ(positions_.back(), 0);
  EXPECT_NE(Library.libraryMtState, nullptr);  // reseeded afterwards
}

TEST_F(DiehardFile, CancelCreateFailureAndProgressOff) {
  const numlib::MtState before = *Library.libraryMtState;
  ui_.AnswerNextMessage(platform::ui::Answer::Cancel);
  Diehard();
  EXPECT_TRUE(ui_.saveRequests.empty());
  ui_.Clear();
  Diehard();  // the dialog cancelled
  EXPECT_EQ(ui_.waitCursorShown, 0);
  EXPECT_EQ(std::memcmp(&before, Library.libraryMtState, sizeof before), 0);  // untouched

  // A file that cannot be created (no folder; a named pipe, which would
  // block the call until a reader came): nothing written, no success
  // message, the cursor back and the generator reseeded.
  const std::filesystem::path pipe = dir_ / "pipe.bin";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::filesystem::path& target : {dir_ / "missing" / "RavTest.bin", pipe}) {
    ui_.Clear();
    ui_.ChooseNextSaveFile(target.string());
    Diehard();
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.waitCursorDepth, 0);
    EXPECT_EQ(ui_.waitCursorShown, 1);
    ASSERT_NE(Library.libraryMtState, nullptr);
    EXPECT_NE(std::memcmp(&before, Library.libraryMtState, sizeof before), 0);
  }
  EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);

  // With the progress window off nothing is shown.
  ui_.Clear();
  ShowProg(0);
  ui_.ChooseNextSaveFile((dir_ / "quiet.bin").string());
  Diehard();
  EXPECT_TRUE(positions_.empty());
  EXPECT_EQ(std::filesystem::file_size(dir_ / "quiet.bin"), 11520000u);
}

}  // namespace
}  // namespace quorbit

namespace quorbit {
namespace {

// A host calling from several threads: four draw uniforms and normals while
// a fifth reseeds and switches generators, and four copy large results to
// the clipboard at once. Every call returns whole and every draw is a draw
// of its law (the threads share one stream, so which draws each gets is not
// fixed).
TEST(ConcurrentCalls, DrawsReseedsAndCopiesFromSeveralThreads) {
  QuorbitLoad();
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&bad] {
      for (int i = 0; i < 20000; ++i) {
        const extended u = RandUniform();
        const extended z = RandNormal(0, 1);
        if (!(u >= 0 && u < 1) || !std::isfinite(static_cast<double>(z))) ++bad;
      }
    });
  threads.emplace_back([] {
    for (int i = 0; i < 2000; ++i) {
      dSetSeed(1 + i);
      HostValue name;
      SetRan(name, i % 2);
      (void)RandLongMarsaglia();
    }
    HostValue name;
    SetRan(name, 0);
  });
  HostArray large = HostArray::Doubles(300, 100);
  for (std::int32_t i = 1; i <= 300; ++i)
    for (std::int32_t j = 1; j <= 100; ++j) large.SetDouble(i, j, i + j / 1000.0);
  const HostValue result = HostValue::Array(std::move(large));
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&result] {
      for (int i = 0; i < 10; ++i) CopyMatrixToClipboard(result);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad.load(), 0);
  // The clipboard holds one whole copy.
  const std::string text = LibraryClipboard().Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 300);
  // After the threads, a seed gives its stream again.
  dSetSeed(123);
  const extended first = RandUniform();
  dSetSeed(123);
  EXPECT_EQ(RandUniform(), first);
  QuorbitUnload();
}

}  // namespace
}  // namespace quorbit

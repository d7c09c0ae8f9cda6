#include "quorbit/generators.h"

#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "numlib/elementary_functions.h"
#include "numlib/mersenne_twister.h"
#include "numlib/multiply_with_carry.h"
#include "platform/atomic_file.h"
#include "quorbit/services.h"

namespace quorbit {

std::uint32_t GeneratorDraws::Next32() {
  // MwcUniform is (output + 2^31) / 2^32: the output's top bit inverted.
  if (Library.generatorIndex == 1) return static_cast<std::uint32_t>(numlib::NextMwc32()) ^ 0x80000000u;
  return numlib::MtNext32(Library.libraryMtState);
}

std::int64_t IntegerDraws::Next(std::int32_t lo, std::int32_t hi) {
  if (fixed_) return static_cast<std::int64_t>(numlib::Round(static_cast<extended>(std::int64_t{hi} - lo) / 2));
  return draws_.Integer(lo, hi);
}

std::uint64_t StreamSeed() {
  GeneratorDraws draws;
  const std::uint64_t high = draws.Next32();
  return high << 32 | draws.Next32();
}

extended RandUniform() { return GeneratorDraws().Uniform(); }

extended RandNormal(extended mean, extended sd) {
  const std::lock_guard lock(GeneratorMutex());
  PolarSpareState& spare = Library.polarSpare;
  extended z;
  if (spare.valid) {
    z = spare.value;
  } else {
    extended u1, u2, r;
    do {
      u1 = 2 * RandUniform() - 1;
      u2 = 2 * RandUniform() - 1;
      r = u1 * u1 + u2 * u2;
    } while (r >= 1 || r == 0);  // r = 0 has no direction (and no logarithm)
    const extended f = std::sqrt(-2 * std::log(r) / r);
    z = u1 * f;
    spare.value = u2 * f;
  }
  spare.valid = !spare.valid;
  return z * sd + mean;
}

void FillVector(Vector& v, std::int32_t n, bool random, extended c) {
  numlib::RequireSlice("FillVector", v, 1, n);
  for (std::int32_t i = 1; i <= n; ++i) v[i] = random ? RandUniform() * c : c;
}

namespace {

void RecreateMersenneTwister(std::uint32_t seed) {
  const std::lock_guard lock(GeneratorMutex());
  if (Library.libraryMtState) numlib::MtFree(Library.libraryMtState);
  Library.libraryMtState = nullptr;
  numlib::MtCreate(Library.libraryMtState, seed);
}

// A seed of the run-time generator for the Mersenne Twister; never 0, which
// would leave the Twister's every word at 0 for ever.
std::uint32_t RuntimeSeed() {
  std::uint32_t seed = 0;
  while (seed == 0) seed = static_cast<std::uint32_t>(numlib::RuntimeRandomBelow(2147483647));
  return seed;
}

}  // namespace

QUORBIT_EXPORT void SetRan(HostValue& result, std::int32_t which) {
  const std::lock_guard lock(GeneratorMutex());
  const char* name = "Mersenne Twister";
  if (which == 0) {
    Library.generatorIndex = 0;
  } else if (which == 1) {
    Library.generatorIndex = 1;
    name = "Marsaglia";
  }
  result = SingleCell(HostValue::Text(name));
}

QUORBIT_EXPORT std::int32_t dRandSeed(std::int32_t seed1, std::int32_t seed2) {
  return ScalarHandler<std::int32_t>(0, [&]() -> std::int32_t {
    const std::lock_guard lock(GeneratorMutex());
    if (seed1 == 0 && seed2 == 0) {
      numlib::RuntimeRandomize();
      return 0;
    }
    if (Library.generatorIndex == 0) {
      // Seed 0 fills the Mersenne Twister's every word with 0, which it keeps
      // for ever: every uniform would be 0 and the polar normal would never
      // end. It is refused and the generator keeps its state.
      if (seed1 == 0) return 0;
      RecreateMersenneTwister(static_cast<std::uint32_t>(seed1));
    } else {
      // A half of the multiply-with-carry generator whose first step gives 0
      // with no carry stays 0 for ever (18000 x seed1 = 0 mod 2^32 for seed1 a
      // multiple of 2^28, 30903 x seed2 only for seed2 = 0): every uniform
      // would lie within 2^-16 of 1/2, or on a grid of 2^-16, and with both
      // halves at 0 the polar normal never ends. Such seeds are refused and
      // the generator keeps its state.
      if (static_cast<std::uint32_t>(seed1) % (1u << 28) == 0 || seed2 == 0) return 0;
      numlib::SeedMwc(seed1, seed2);
    }
    // The normal deviate kept from before belongs to the old stream: a seed
    // must give the same normal deviates whatever was drawn before it.
    Library.polarSpare = PolarSpareState{};
    return -1;
  });
}

QUORBIT_EXPORT std::int32_t dSetSeed(std::int32_t seed) {
  const std::lock_guard lock(GeneratorMutex());
  Library.lastSeed = seed;
  return dRandSeed(seed, seed);
}

QUORBIT_EXPORT std::int32_t dGetSeed() {
  const std::lock_guard lock(GeneratorMutex());
  return Library.lastSeed;
}

QUORBIT_EXPORT std::int32_t dRandFix(std::int32_t flag) {
  Library.fixedMode = flag != 0;
  return Library.fixedMode ? 1 : 0;
}

QUORBIT_EXPORT std::int32_t dRandState() { return Library.fixedMode ? 1 : 0; }

QUORBIT_EXPORT std::int32_t ShowProg(std::int32_t flag) {
  Library.showProgress = flag != 0;
  return Library.showProgress ? 1 : 0;
}

QUORBIT_EXPORT std::int32_t RandLongMarsaglia() {
  return ScalarHandler<std::int32_t>(kDllNumError, [] {
    const std::lock_guard lock(GeneratorMutex());
    return numlib::NextMwc32();
  });
}

namespace {

constexpr const char* kDiehardCaption = "Ravellon: Generate test file";

// Cursor back and a fresh Mersenne Twister from the run-time generator, on
// every path out once the cursor is set.
class DiehardCleanup {
 public:
  explicit DiehardCleanup(platform::ui::UiServices& ui) : ui_(ui) { ui_.BeginWaitCursor(); }
  ~DiehardCleanup() {
    ui_.EndWaitCursor();
    RecreateMersenneTwister(RuntimeSeed());
  }
  DiehardCleanup(const DiehardCleanup&) = delete;
  DiehardCleanup& operator=(const DiehardCleanup&) = delete;

 private:
  platform::ui::UiServices& ui_;
};

}  // namespace

QUORBIT_EXPORT void Diehard() {
  using namespace platform::ui;
  UiServices& ui = Ui();
  if (ui.MessageBox("This procedure will generate a test file for\rthe DIEHARD battery of tests for randomness. "
                    "It\rmight take some time on a slow computer.",
                    kDiehardCaption, Icon::Warning, Buttons::OkCancel) != Answer::Ok)
    return;
  SaveFileRequest request;
  request.initialName = "RavTest.bin";
  request.filter = "Binary files (*.bin)|*.bin|All files (*.*)|*.*";
  request.promptOverwrite = true;
  const std::optional<std::string> name = ui.SaveFileName(request);
  if (!name) return;

  DiehardCleanup cleanup(ui);
  // Written whole or not at all, and only as a regular file (never into a
  // named pipe or a device).
  std::optional<platform::AtomicFile> file;
  try {
    file.emplace(*name);
  } catch (const platform::FileWriteError&) {
    return;  // nothing written
  }
  std::unique_ptr<ProgressWindow> progress = MakeProgressWindow();
  if (Library.showProgress) progress->Start("Ravellon: Creating test file", kDiehardBlocks);

  RecreateMersenneTwister(RuntimeSeed());
  std::vector<unsigned char> block(static_cast<std::size_t>(kDiehardBlockWords) * 4);
  for (int b = 1; b <= kDiehardBlocks; ++b) {
    if (Library.showProgress) progress->SetPosition(b);
    ProcessHostMessages();
    unsigned char* p = block.data();
    for (int k = 0; k < kDiehardBlockWords; ++k) {
      const std::uint32_t w = numlib::MtNext32(Library.libraryMtState) ^ 0x80000000u;  // minus 2^31
      *p++ = static_cast<unsigned char>(w);
      *p++ = static_cast<unsigned char>(w >> 8);
      *p++ = static_cast<unsigned char>(w >> 16);
      *p++ = static_cast<unsigned char>(w >> 24);
    }
    file->Write(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
  }
  if (Library.showProgress) progress->Close();
  numlib::MtFree(Library.libraryMtState);
  Library.libraryMtState = nullptr;
  file->Commit();
  ui.MessageBox("Test file written successfully.\rThe file " + *name + "\r" +
                    "can now be tested using Marsaglia's DIEHARD program.",
                kDiehardCaption, Icon::Information, Buttons::Ok);
}

}  // namespace quorbit

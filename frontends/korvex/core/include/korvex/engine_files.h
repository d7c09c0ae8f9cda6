#pragma once
// Korvex's engine files: the input layouts it writes for kiv2, the five
// sample-size engines and ZWG2, and the readers of their output files.
// Each writer returns the whole text of its input file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/data_file.h"

namespace korvex {

struct BetaPrior {
  double a = 0;
  double b = 0;
};

// ---- kiv2: herd posterior ---------------------------------------------------

struct HerdPosteriorInput {
  bool hypergeometric = false;
  BetaPrior prev, se, sp;
  std::int32_t herdSize = 0;        // N, written only for the hypergeometric method
  std::int32_t sampleSize = 0;      // n
  std::int32_t reactors = 0;        // x
  std::int32_t monteCarloSize = 0;  // binomial method only
  std::int32_t burnIn = 0;          // binomial method only
  double prev0 = 0;
  double credibleLevel = 0;  // as a fraction
};

inline constexpr std::string_view kKiv2 = "kiv2";
inline constexpr std::string_view kBhInput = "bhinput.txt";
inline constexpr std::string_view kBhOutput = "bhoutput.txt";

std::string BhInputText(const HerdPosteriorInput& in);

// ---- sample-size engines ----------------------------------------------------

enum class SearchEngine { Tovrel4, Tovrel4a, Mastik1, Mastik1a, Wendo1 };

struct EngineFiles {
  std::string_view engine;
  std::string_view input;
  std::string_view output;       // search output
  std::string_view fixedOutput;  // fixed-sample output (tovrel4 and mastik1 only)
};

const EngineFiles& FilesOf(SearchEngine engine);

// Method 0 hypergeometric, 1 binomial, 2 normal approximation; the normal
// approximation ignores the "Approximate Method" check box.
SearchEngine ChooseSearchEngine(int method, bool approximate);

bool IsApproximate(SearchEngine engine);
bool IsHypergeometric(SearchEngine engine);

struct SampleSizeInput {
  int criterion = 0;                    // 0 "Type I", 1 "Type II"
  std::int32_t dataMonteCarloSize = 0;  // Monte Carlo size of the simulated data
  std::int32_t monteCarloSize = 0;
  std::int32_t burnIn = 0;
  std::int32_t herdSize = 0;                        // N (hypergeometric engines)
  double truePrevalenceA = 0, truePrevalenceB = 0;  // Beta a and b, or the singleton value twice
  int trueDensity = 0;                              // 0 Beta, 1 Singleton
  BetaPrior prev, se, sp;
  double prev0 = 0, p1 = 0, p2 = 0;
  std::int32_t from = 1, to = 1, step = 1;
  double line8 = 0;  // the real of line 8 (hypergeometric engines only)
};

std::string SampleSizeInputText(SearchEngine engine, const SampleSizeInput& in);

// ---- ZWG2: Beta prior from mode and percentile -------------------------------

inline constexpr std::string_view kZwg2 = "ZWG2";
inline constexpr std::string_view kZwgInput = "ZWGinput.txt";
inline constexpr std::string_view kZwgOutput = "ZWGoput.txt";

std::string ZwgInputText(double conf, int op, double p1, double mode, double previousA, double previousB);

// ---- readers (each throws frontends::DataFileError on a short or bad file) ---

// kiv2: P(H_0|data), lower limit, median, upper limit, in file order.
std::array<double, 4> ReadBhOutput(frontends::DataReader& in);

struct SampleSizeRecord {
  double n = 0;
  double x = 0;
  double prob = 0;
};

inline constexpr std::size_t kMaxRecords = 2000;

// Records of three numbers until the end of the file, at most kMaxRecords
// (further records are not read). A file without a record is an error.
std::vector<SampleSizeRecord> ReadSearchRecords(frontends::DataReader& in);

// The first record only (approximate engines).
SampleSizeRecord ReadFirstRecord(frontends::DataReader& in);

// Fixed-sample record: the reactor count as a 32-bit integer and the probability.
struct FixedRecord {
  std::int32_t x = 0;
  double prob = 0;
};
FixedRecord ReadFixedRecord(frontends::DataReader& in);

// ZWG2: the shapes a and b (a < 0 when no fit was found).
BetaPrior ReadShapes(frontends::DataReader& in);

// The output listing: the whole text when `count` is at most 1300, else the
// text from record count - 1300 + 1 on (the last 1300 of `count` records).
std::string ListingText(std::string_view fileText, std::size_t count);

}  // namespace korvex

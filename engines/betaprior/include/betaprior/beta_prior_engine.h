// The program body of the Beta-prior engines QKV2 and ZWG2: the same program
// with two sets of file names. It reads the optional parameter file and the
// input file from the current directory, fits, and writes the output file.
#pragma once

#include <string>
#include <string_view>

#include "betaprior/beta_prior.h"

namespace engines {
class FreeFormatReader;
}

namespace engines::betaprior {

struct EngineFiles {
  std::string_view program;
  std::string_view parameters;  // read only when present
  std::string_view input;
  std::string_view output;
  bool tableFlag;  // the input carries an eighth value; 1 asks for the table
};

inline constexpr EngineFiles kQkv2Files{"QKV2", "QKVinpar.txt", "QKVinput.txt", "QKVoput.txt", false};
inline constexpr EngineFiles kZwg2Files{"ZWG2", "ZWGinpar.txt", "ZWGinput.txt", "ZWGoput.txt", true};

struct EngineInput {
  PriorStatement statement;
  bool writeTable = true;
};

// The values the parameter file may set. The largest bound the run time of the
// scan (about a thousand steps) and of the table (a few seconds, minutes at
// shapes near kLargestGivenShape); a looser tolerance or fewer steps would let
// an unconverged first shape pass for a fit.
inline constexpr float kLargestMaxA = 1e7f;        // and above 1
inline constexpr double kLargestTolerance = 1e-3;  // and above 0
inline constexpr int kFewestIterations = 2;
inline constexpr int kLargestNPoints = 100000;  // and at least 1

// One read of the parameter file: maxA, tol, maxIter, nPoints, each checked
// against the bounds above. Errors name the line of the value.
SearchSettings ReadSearchSettings(FreeFormatReader& reader);
// One read of the input file: conf, op, p1, mode, given, a, b (and the table
// flag). conf, p1 and the mode must lie in [0, 1] (0 and 1 themselves fit no
// Beta distribution: the failure record), op must be 0 (greater than) or 1
// (less than), given and the table flag 0 or 1, and given shapes above 0
// (shapes beyond kLargestGivenShape are the failure record). Errors name the
// line of the value.
EngineInput ReadEngineInput(FreeFormatReader& reader, bool tableFlag);

// The whole output file: the shape record and, when asked for, the table; or the
// failure record -1, -1 when the input cannot be fitted.
std::string BetaPriorOutput(const EngineInput& input, const SearchSettings& settings);

// Reads the files in the current directory and writes the output file; failures
// are EngineErrors.
void RunBetaPriorEngine(const EngineFiles& files);

// main()'s body: the run under the engine contract, returning the exit status.
int BetaPriorMain(const EngineFiles& files);

}  // namespace engines::betaprior

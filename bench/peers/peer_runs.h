// A benchmark against the programs its users would pick instead: our time
// (the best of a few runs), the peer's own time as its script measures it,
// and the ratio. A peer that is not installed is named with the package that
// brings it and the figure last measured on the development machine.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace bench {

// The shortest wall-clock time of `runs` calls of `work`, in seconds.
double BestSeconds(int runs, const std::function<void()>& work);

// The peer's time: its command's output line "seconds <x>"; none when the
// command fails or prints no such line.
std::optional<double> PeerSeconds(const std::string& command);

// True when the shell command succeeds (a peer's check that it is installed).
bool Succeeds(const std::string& command);

struct Peer {
  std::string name;         // "R boot + boot.ci"
  std::string check;        // a command that succeeds when the peer is installed
  std::string command;      // the command that runs the peer's script
  std::string package;      // the Debian package(s) that bring it
  double lastMeasured = 0;  // seconds, on the development machine
};

// Runs the peer (when installed) and prints "<work>: <ours> s; <peer>: <its> s,
// ratio <ours / its>"; when it is not installed, says so and prints the ratio
// to the figure last measured.
void CompareWithPeer(const std::string& work, double ours, const Peer& peer);

// The path of a file of the benchmarks' sources (bench/<relative>).
std::string SourcePath(const std::string& relative);

}  // namespace bench

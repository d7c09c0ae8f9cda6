/*
 * Times our work and runs peer programs through the shell. BestSeconds keeps the shortest of
 * several steady-clock timings; PeerSeconds reads a peer's reported time from its standard output;
 * Succeeds reports only a command's exit status. CompareWithPeer runs the peer's check, then the
 * peer, and falls back to the recorded figure when either step fails.
 */
#include "peer_runs.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace bench {

double BestSeconds(int runs, const std::function<void()>& work) {
  // Starting at infinity, so with runs of 0 or less the result is infinity.
  double best = std::numeric_limits<double>::infinity();
  for (int r = 0; r < runs; ++r) {
    const auto begun = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
  }
  return best;
}

std::optional<double> PeerSeconds(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = ::pclose(pipe);
  // A nonzero status from pclose, the command failing or being killed, means no time.
  if (status != 0) return std::nullopt;
  std::istringstream lines(output);
  std::string line;
  std::optional<double> seconds;
  while (std::getline(lines, line))
    if (line.rfind("seconds ", 0) == 0) seconds = std::strtod(line.c_str() + 8, nullptr);
  return seconds;
}

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

void CompareWithPeer(const std::string& work, double ours, const Peer& peer) {
  if (Succeeds(peer.check)) {
    if (const auto seconds = PeerSeconds(peer.command)) {
      std::printf("%s: %.3f s; %s: %.2f s; ratio %.4f\n", work.c_str(), ours, peer.name.c_str(), *seconds,
                  ours / *seconds);
      std::fflush(stdout);
      return;
    }
    // The peer is installed but gave no time; control falls through to the last measured figure
    // below.
    std::printf("%s: %.3f s; %s failed to run (%s)\n", work.c_str(), ours, peer.name.c_str(), peer.command.c_str());
  } else {
    std::printf("%s: %.3f s; %s is not installed (Debian: %s, or make bench-peers)\n", work.c_str(), ours,
                peer.name.c_str(), peer.package.c_str());
  }
  std::printf("  last measured: %s %.2f s; ratio %.4f\n", peer.name.c_str(), peer.lastMeasured,
              ours / peer.lastMeasured);
  std::fflush(stdout);
}

std::string SourcePath(const std::string& relative) { return std::string(BENCH_SOURCE_DIR) + "/" + relative; }

}  // namespace bench

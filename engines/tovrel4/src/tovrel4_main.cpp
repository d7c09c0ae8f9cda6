// tovrel4: reads "hinput.txt" in the current directory and writes
// "houtput.txt" or "houtputf.txt".
#include "engines/engine_main.h"
#include "engines/random_source.h"
#include "tovrel4/tovrel4.h"

int main() {
  return engines::RunEngine("tovrel4", [] {
    engines::RandomSource random(engines::SeedFromEnvironmentOrClock());
    engines::tovrel4::RunInCurrentDirectory(random);
  });
}

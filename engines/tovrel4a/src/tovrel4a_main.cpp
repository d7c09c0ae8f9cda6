// tovrel4a: reads "hinputa.txt" in the current directory and writes "houtputa.txt".
#include "engines/engine_main.h"
#include "engines/random_source.h"
#include "tovrel4a/tovrel4a.h"

int main() {
  return engines::RunEngine("tovrel4a", [] {
    engines::RandomSource random(engines::SeedFromEnvironmentOrClock());
    engines::tovrel4a::RunInCurrentDirectory(random);
  });
}

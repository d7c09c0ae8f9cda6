#pragma once
// What Korvex's handlers need from outside: message boxes and help (the
// platform's user-interface services) and a way to run an engine. The program
// wires the real ones; tests wire a recorder and a stand-in runner.

#include "frontends/engine_job.h"

namespace platform::ui {
class UiServices;
}

namespace korvex {

struct Services {
  platform::ui::UiServices& ui;
  frontends::EngineRunner run;  // empty: RunEngineAndWait
};

// One engine run (input file written, old output removed, engine run, output
// read by `read`). On failure shows the message naming the engine and what
// went wrong and returns false.
bool RunJob(Services& services, const frontends::EngineJob& job, const frontends::OutputRead& read);

}  // namespace korvex

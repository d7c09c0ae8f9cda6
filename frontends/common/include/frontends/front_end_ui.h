// Message boxes, help and engine runs as Korvex and Glimmora show them, over
// the platform's user-interface services (a recorder in tests).
#pragma once

#include <filesystem>
#include <string_view>

#include "frontends/engine_job.h"
#include "platform/ui/ui_services.h"

namespace frontends {

// How a front-end's message boxes look: the program's name as caption (also
// the name of its help page, "Korvex.html" beside the program) and the icon.
struct FrontEnd {
  std::string_view name;
  platform::ui::Icon icon;
};
inline constexpr FrontEnd kKorvex{"Korvex", platform::ui::Icon::None};
inline constexpr FrontEnd kGlimmora{"Glimmora", platform::ui::Icon::Warning};

// What a front-end's handlers need from outside: the user-interface services,
// the program whose message boxes they show, and a way to run an engine. The
// program wires the real ones; tests wire a recorder and a stand-in runner.
struct Services {
  platform::ui::UiServices& ui;
  FrontEnd program;
  EngineRunner run;  // empty: RunEngine, which blocks until the engine ends
};

// A modal message box with an OK button.
void ShowMessage(platform::ui::UiServices& ui, const FrontEnd& program, std::string_view text);

// The same for the program the handlers serve.
void Say(const Services& services, std::string_view text);

// Shows the program's help file found in `folder` (beside the program by
// default) at `topic`, the anchor of the window's section; says so in a
// message box when none is installed.
void ShowHelp(platform::ui::UiServices& ui, const FrontEnd& program, std::string_view topic,
              const std::filesystem::path& folder = platform::ui::ExecutableDir());

// One engine run (RunEngineJob with the services' runner); on failure shows
// its message and returns false, so the handler clears its results and
// returns to the form.
bool RunJob(const Services& services, const EngineJob& job, const OutputRead& read);

}  // namespace frontends

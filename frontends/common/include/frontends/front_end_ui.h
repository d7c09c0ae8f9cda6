// Message boxes, help and failed runs as Korvex and Glimmora show them, over
// the platform's user-interface services (a recorder in tests).
#pragma once

#include <filesystem>
#include <string_view>

#include "frontends/engine_job.h"
#include "platform/ui/ui_services.h"

namespace frontends {

// How a front-end's message boxes look: the program's name as caption (also
// the name of its help file, "Korvex.chm" beside the program) and the icon.
struct FrontEnd {
  std::string_view name;
  platform::ui::Icon icon;
};
inline constexpr FrontEnd kKorvex{"Korvex", platform::ui::Icon::None};
inline constexpr FrontEnd kGlimmora{"Glimmora", platform::ui::Icon::Warning};

// A modal message box with an OK button.
void ShowMessage(platform::ui::UiServices& ui, const FrontEnd& program, std::string_view text);

// Opens the program's help file found in `folder` (beside the program by
// default); says so in a message box when none is installed.
void ShowHelp(platform::ui::UiServices& ui, const FrontEnd& program,
              const std::filesystem::path& folder = platform::ui::executable_dir());

// RunEngineJob; on failure shows its message and returns false, so the
// handler clears its results and returns to the form.
bool RunEngineJobOrTell(platform::ui::UiServices& ui, const FrontEnd& program, const EngineJob& job,
                        const OutputRead& read, const EngineRunner& runner = {});

}  // namespace frontends

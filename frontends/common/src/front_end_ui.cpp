/*
 * Thin helpers that send messages, help and engine-job failures to the user through the platform
 * UI services, titling each message box with the program's name and icon.
 */
#include "frontends/front_end_ui.h"

namespace frontends {

void ShowMessage(platform::ui::UiServices& ui, const FrontEnd& program, std::string_view text) {
  ui.MessageBox(text, program.name, program.icon, platform::ui::Buttons::Ok);
}

void Say(const Services& services, std::string_view text) { ShowMessage(services.ui, services.program, text); }

void ShowHelp(platform::ui::UiServices& ui, const FrontEnd& program, std::string_view topic,
              const std::filesystem::path& folder) {
  platform::ui::ShowHelp(ui, program.name, topic, folder);
}

// The engine runs through the services' run callback, and any failure text is shown in a message
// box here, so callers only need the returned success flag.
bool RunJob(const Services& services, const EngineJob& job, const OutputRead& read) {
  const std::optional<std::string> failure = RunEngineJob(job, read, services.run);
  if (failure) Say(services, *failure);
  return !failure;
}

}  // namespace frontends

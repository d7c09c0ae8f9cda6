#include "frontends/front_end_ui.h"

namespace frontends {

void ShowMessage(platform::ui::UiServices& ui, const FrontEnd& program, std::string_view text) {
  ui.message_box(text, program.name, program.icon, platform::ui::Buttons::Ok);
}

void ShowHelp(platform::ui::UiServices& ui, const FrontEnd& program, const std::filesystem::path& folder) {
  platform::ui::show_help(ui, program.name, {}, folder);
}

bool RunEngineJobOrTell(platform::ui::UiServices& ui, const FrontEnd& program, const EngineJob& job,
                        const OutputRead& read, const EngineRunner& runner) {
  const std::optional<std::string> failure = RunEngineJob(job, read, runner);
  if (failure) ShowMessage(ui, program, *failure);
  return !failure;
}

}  // namespace frontends

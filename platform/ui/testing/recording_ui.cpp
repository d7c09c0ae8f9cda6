#include "platform/ui/recording_ui.h"

namespace platform::ui::testing {

std::vector<std::string> RecordingUi::message_texts() const {
  std::vector<std::string> texts;
  for (const MessageRecord& message : messages) texts.push_back(message.text);
  return texts;
}

void RecordingUi::clear() {
  messages.clear();
  save_requests.clear();
  open_requests.clear();
  opened.clear();
  wait_cursor_shown = 0;
}

Answer RecordingUi::message_box(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) {
  Answer answer = (buttons == Buttons::Ok || buttons == Buttons::OkCancel) ? Answer::Ok : Answer::Yes;
  if (!message_answers_.empty()) {
    answer = message_answers_.front();
    message_answers_.pop_front();
  }
  messages.push_back({std::string(text), std::string(caption), icon, buttons, answer});
  return answer;
}

std::optional<std::string> RecordingUi::save_file_name(const SaveFileRequest& request) {
  save_requests.push_back(request);
  if (save_answers_.empty()) return std::nullopt;
  std::optional<std::string> name = std::move(save_answers_.front());
  save_answers_.pop_front();
  return name;
}

std::optional<std::string> RecordingUi::open_file_name(const OpenFileRequest& request) {
  open_requests.push_back(request);
  if (open_answers_.empty()) return std::nullopt;
  std::optional<std::string> name = std::move(open_answers_.front());
  open_answers_.pop_front();
  return name;
}

bool RecordingUi::open_document(const std::filesystem::path& file, std::string_view fragment) {
  opened.push_back({file, std::string(fragment)});
  return open_result_;
}

void RecordingUi::begin_wait_cursor() {
  ++wait_cursor_depth;
  ++wait_cursor_shown;
}

void RecordingUi::end_wait_cursor() { --wait_cursor_depth; }

}  // namespace platform::ui::testing

#include "platform/ui/recording_ui.h"

namespace platform::ui::testing {

std::vector<std::string> RecordingUi::MessageTexts() const {
  std::vector<std::string> texts;
  for (const MessageRecord& message : messages) texts.push_back(message.text);
  return texts;
}

void RecordingUi::Clear() {
  messages.clear();
  saveRequests.clear();
  openRequests.clear();
  opened.clear();
  waitCursorShown = 0;
}

Answer RecordingUi::MessageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) {
  const Answer first = (buttons == Buttons::Ok || buttons == Buttons::OkCancel) ? Answer::Ok : Answer::Yes;
  return MessageBoxWithDefault(text, caption, icon, buttons, first);
}

Answer RecordingUi::MessageBoxWithDefault(std::string_view text, std::string_view caption, Icon icon, Buttons buttons,
                                          Answer defaultButton) {
  Answer answer = defaultButton;
  if (!messageAnswers_.empty()) {
    answer = messageAnswers_.front();
    messageAnswers_.pop_front();
  }
  messages.push_back({std::string(text), std::string(caption), icon, buttons, answer, defaultButton});
  return answer;
}

std::optional<std::string> RecordingUi::SaveFileName(const SaveFileRequest& request) {
  saveRequests.push_back(request);
  if (saveAnswers_.empty()) return std::nullopt;
  std::optional<std::string> name = std::move(saveAnswers_.front());
  saveAnswers_.pop_front();
  return name;
}

std::optional<std::string> RecordingUi::OpenFileName(const OpenFileRequest& request) {
  openRequests.push_back(request);
  if (openAnswers_.empty()) return std::nullopt;
  std::optional<std::string> name = std::move(openAnswers_.front());
  openAnswers_.pop_front();
  return name;
}

bool RecordingUi::OpenDocument(const std::filesystem::path& file, std::string_view fragment) {
  opened.push_back({file, std::string(fragment)});
  return openResult_;
}

void RecordingUi::BeginWaitCursor() {
  ++waitCursorDepth;
  ++waitCursorShown;
}

void RecordingUi::EndWaitCursor() { --waitCursorDepth; }

}  // namespace platform::ui::testing

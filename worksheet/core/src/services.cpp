/*
 * Supplies the services a host installs, falling back when it has installed none: a headless UI,
 * the process's memory clipboard and a silent progress window. Services live in a heap object that
 * no static destructor frees; only FreeServices deletes it. ProgressReport opens its window only
 * once Services().progressAfter has passed since it was built. It then updates at most every
 * stride_ positions and every 100 ms, and closes the window on Close or destruction.
 */
#include "quorbit/services.h"

#include <algorithm>
#include <utility>

#include "quorbit/library_state.h"

namespace quorbit {

namespace {

class HeadlessUi : public platform::ui::UiServices {
 public:
  platform::ui::Answer MessageBox(std::string_view, std::string_view, platform::ui::Icon,
                                  platform::ui::Buttons buttons) override {
    // Only a plain Ok box answers Ok; every other choice answers Cancel, so nothing is confirmed
    // without a user.
    return buttons == platform::ui::Buttons::Ok ? platform::ui::Answer::Ok : platform::ui::Answer::Cancel;
  }
  std::optional<std::string> SaveFileName(const platform::ui::SaveFileRequest&) override { return std::nullopt; }
  std::optional<std::string> OpenFileName(const platform::ui::OpenFileRequest&) override { return std::nullopt; }
  bool OpenDocument(const std::filesystem::path&, std::string_view) override { return false; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
};

class SilentProgress : public ProgressWindow {
 public:
  void Start(std::string_view, int) override {}
  void SetPosition(int) override {}
  void Close() override {}
};

}  // namespace

namespace {

// No static destructor frees them: what a host installed (its objects behind
// the functions) is not let go after the host itself has gone.
LibraryServices* InstalledServices() {
  static auto* const kServices = new LibraryServices;
  return kServices;
}

}  // namespace

LibraryServices& Services() { return *InstalledServices(); }

void FreeServices() noexcept { delete InstalledServices(); }

platform::ui::UiServices& Ui() {
  static HeadlessUi headless;
  return Services().ui ? *Services().ui : headless;
}

platform::ui::Clipboard& ProcessClipboard() {
  static platform::ui::MemoryClipboard own;
  return own;
}

platform::ui::Clipboard& LibraryClipboard() {
  return Services().clipboard ? *Services().clipboard : ProcessClipboard();
}

std::unique_ptr<ProgressWindow> MakeProgressWindow() {
  if (Services().makeProgress) {
    // A factory that returns null also falls back to the silent window.
    if (auto window = Services().makeProgress()) return window;
  }
  return std::make_unique<SilentProgress>();
}

ProgressReport::ProgressReport(std::string caption, int maximum)
    : caption_(std::move(caption)),
      maximum_(maximum),
      stride_(std::max(1, maximum / 1024)),
      begun_(std::chrono::steady_clock::now()) {}

ProgressReport::~ProgressReport() {
  try {
    Close();
  } catch (...) {
    // A host's window that fails to close is left to the host.
  }
}

void ProgressReport::Step(std::int64_t position) {
  if (position < next_ || closed_ || !Library.showProgress) return;
  // Advanced before the time checks, so a position skipped for timing is not retried; with stride
  // 10, a step at 20 makes 30 the next one looked at.
  next_ = position + stride_;
  const auto now = std::chrono::steady_clock::now();
  if (!window_) {
    if (now - begun_ < Services().progressAfter) return;
    window_ = MakeProgressWindow();
    window_->Start(caption_, maximum_);
  } else if (now - shown_ < std::chrono::milliseconds(100)) {
    return;
  }
  shown_ = now;
  // Clamped to 0..maximum_, so out-of-range positions still show.
  window_->SetPosition(static_cast<int>(std::clamp<std::int64_t>(position, 0, maximum_)));
}

void ProgressReport::Report(long long done, long long total, std::string_view) {
  // done/total scaled to maximum_; a total of 0 or less is ignored.
  if (total > 0) Step(static_cast<std::int64_t>(static_cast<double>(done) / static_cast<double>(total) * maximum_));
}

CallProgress::CallProgress(std::string caption) : report_(std::move(caption), 1000), scope_(&report_) {}

void ProgressReport::Close() {
  // Idempotent, and once closed Step does nothing more.
  if (closed_) return;
  closed_ = true;
  if (window_) window_->Close();
  window_.reset();
}

void ProcessHostMessages() {
  if (Services().processMessages) Services().processMessages();
}

}  // namespace quorbit

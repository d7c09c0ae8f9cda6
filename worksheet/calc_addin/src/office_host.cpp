/*
 * Puts the office behind the library's host interface. InstallOfficeHost fills a HostInterface
 * once per process and hands it to QuorbitInstallHost. It holds OfficeUi for message boxes, file
 * pickers and help pages, OfficeClipboard for text copies, a factory of status-bar progress, the
 * question about writing files, and the windows from office_windows. Most services look up the
 * office's current frame again at each call, so their dialogs sit over whichever frame is in front
 * at that moment. UNO exceptions are caught inside the services and become a dismissed answer, an
 * empty optional, false, a ClipboardError or a missing progress window.
 */
#include "office_host.h"

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxResults.hpp>
#include <com/sun/star/awt/MessageBoxType.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/datatransfer/UnsupportedFlavorException.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/clipboard/SystemClipboard.hpp>
#include <com/sun/star/deployment/PackageInformationProvider.hpp>
#include <com/sun/star/deployment/XPackageInformationProvider.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/system/SystemShellExecute.hpp>
#include <com/sun/star/system/SystemShellExecuteFlags.hpp>
#include <com/sun/star/task/XStatusIndicator.hpp>
#include <com/sun/star/task/XStatusIndicatorFactory.hpp>
#include <com/sun/star/ui/dialogs/ExecutableDialogResults.hpp>
#include <com/sun/star/ui/dialogs/FilePicker.hpp>
#include <com/sun/star/ui/dialogs/TemplateDescription.hpp>
#include <com/sun/star/ui/dialogs/XFilePicker3.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <osl/file.hxx>
#include <string_view>

#include <unistd.h>

#include "calling_workbook.h"
#include "office_formats.h"
#include "office_windows.h"
#include "quorbit/host_interface.h"
#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;
using Context = uno::Reference<uno::XComponentContext>;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

// The frame the desktop reports as current; it can be an empty reference, which DialogParent
// checks.
uno::Reference<css::frame::XFrame> FrameInFront(const Context& context) {
  return css::frame::Desktop::create(context)->getCurrentFrame();
}

// The dialog parent is the container window of the current frame. It is a null reference when
// there is no frame or the window is no peer, and the box is then made without a parent.
uno::Reference<css::awt::XWindowPeer> DialogParent(const Context& context) {
  const uno::Reference<css::frame::XFrame> frame = FrameInFront(context);
  if (!frame.is()) return nullptr;
  return uno::Reference<css::awt::XWindowPeer>(frame->getContainerWindow(), uno::UNO_QUERY);
}

// Turns an office file URL into a local path in UTF-8; when osl cannot convert it, the URL's own
// text is returned instead.
std::string SystemPath(const OUString& url) {
  OUString path;
  if (osl::FileBase::getSystemPathFromFileURL(url, path) != osl::FileBase::E_None) return ToUtf8(url);
  return ToUtf8(path);
}

// The reverse direction; it gives an empty OUString on failure, which the callers test with
// isEmpty before using the result.
OUString FileUrl(const std::string& path) {
  OUString url;
  if (osl::FileBase::getFileURLFromSystemPath(ToOUString(path), url) != osl::FileBase::E_None) return OUString();
  return url;
}

// What a box without the pressed button's meaning gives: Cancel, or No when
// there is no Cancel, or Ok when Ok is the only button.
Answer Dismissed(Buttons buttons) {
  // OkCancel and YesNoCancel both fall to the default branch and give Cancel.
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    default: return Answer::Cancel;
  }
}

// The office's message box over the frame in front; the button pressed
// (MessageBoxResults), CANCEL when it was closed, or headless.
sal_Int16 ShowMessageBox(const Context& context, css::awt::MessageBoxType type, sal_Int32 buttons,
                         std::string_view caption, std::string_view text) {
  // UNO_QUERY_THROW makes a toolkit without the message-box factory throw here; the callers catch
  // this and map it to the dismissed answer.
  const uno::Reference<css::awt::XMessageBoxFactory> factory(css::awt::Toolkit::create(context), uno::UNO_QUERY_THROW);
  const uno::Reference<css::awt::XMessageBox> box =
      factory->createMessageBox(DialogParent(context), type, buttons, ToOUString(caption), ToOUString(text));
  // execute blocks until the box closes and returns a MessageBoxResults value such as YES or
  // CANCEL.
  return box->execute();
}

// Whether the user allows a workbook to write a file: Yes or No, No the
// default button, so that a key pressed by chance writes nothing.
bool ConfirmFileWrite(const Context& context, std::string_view text, std::string_view caption) {
  // Any UNO failure counts as a refusal, so nothing is written when the question cannot be asked.
  try {
    return ShowMessageBox(context, css::awt::MessageBoxType_WARNINGBOX,
                          css::awt::MessageBoxButtons::BUTTONS_YES_NO | css::awt::MessageBoxButtons::DEFAULT_BUTTON_NO,
                          caption, text) == css::awt::MessageBoxResults::YES;
  } catch (const uno::Exception&) {
    return false;
  }
}

// Whether the office's shell execution has a web browser to open a page
// with: it starts xdg-open, which fails unseen ("no method available") when
// the desktop has none. The ways xdg-open finds one: the BROWSER setting, a
// handler of HTML pages that the desktop registered, Debian's browser
// alternatives.
bool DesktopShowsWebPages() {
  // A non-empty BROWSER value is enough; an empty one falls through to the other checks.
  if (const char* browser = std::getenv("BROWSER"); browser && *browser) return true;
  // Each PATH entry is searched for the two alternative names, and empty entries, as in "a::b",
  // are skipped by the folder.empty() test.
  if (const char* path = std::getenv("PATH")) {
    std::string_view folders(path);
    while (!folders.empty()) {
      const std::size_t colon = folders.find(':');
      const std::filesystem::path folder(folders.substr(0, colon));
      for (const char* name : {"x-www-browser", "www-browser"})
        if (!folder.empty() && ::access((folder / name).c_str(), X_OK) == 0) return true;
      // After the last entry find gives npos, so the view becomes empty and the loop ends;
      // "/usr/bin:/bin" tests "/usr/bin" and then "/bin".
      folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    }
  }
  // Asks xdg-mime for the desktop's HTML handler. Its stderr is discarded, so a missing tool shows
  // up as empty output.
  std::FILE* query = ::popen("xdg-mime query default text/html 2>/dev/null", "r");
  if (!query) return false;
  char handler[256] = {};
  // Only the first line of output counts: no output, or an empty first line, means no handler is
  // registered.
  const bool found = std::fgets(handler, sizeof handler, query) && handler[0] != '\n' && handler[0] != '\0';
  ::pclose(query);
  return found;
}

// The host's UI services; each call reaches the office through the stored component context.
class OfficeUi final : public platform::ui::UiServices {
 public:
  explicit OfficeUi(Context context) : context_(std::move(context)) {}

  Answer MessageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) override {
    try {
      switch (ShowMessageBox(context_, BoxType(icon), BoxButtons(buttons), caption, text)) {
        case css::awt::MessageBoxResults::OK: return Answer::Ok;
        case css::awt::MessageBoxResults::YES: return Answer::Yes;
        case css::awt::MessageBoxResults::NO: return Answer::No;
        default: return Dismissed(buttons);
      }
    } catch (const uno::Exception&) {
      return Dismissed(buttons);
    }
  }

  // The default extension is added only when the chosen name has none: "results" with "txt"
  // becomes "results.txt", while "results.csv" stays as chosen.
  std::optional<std::string> SaveFileName(const platform::ui::SaveFileRequest& request) override {
    std::optional<std::string> name = PickFile(css::ui::dialogs::TemplateDescription::FILESAVE_SIMPLE, request.caption,
                                               request.filter, request.initialName);
    if (name && !request.defaultExtension.empty() && std::filesystem::path(*name).extension().empty())
      *name += "." + request.defaultExtension;
    return name;
  }

  std::optional<std::string> OpenFileName(const platform::ui::OpenFileRequest& request) override {
    return PickFile(css::ui::dialogs::TemplateDescription::FILEOPEN_SIMPLE, request.caption, request.filter,
                    request.initialName);
  }

  // A help page goes to the desktop's web browser when it has one; else the
  // office shows it itself, read-only: as a web page where the office has its
  // HTML view (its text module), at the topic, else as Calc's import of the
  // page (its text and tables in cells). False when nothing could: the caller
  // then names the page's file in a message.
  bool ShowHelpPage(const std::filesystem::path& file, std::string_view topic) override {
    // OpenDocument's result is returned as it is, with no fall-back to the office's own views,
    // since a browser failure cannot be seen from here.
    if (DesktopShowsWebPages()) return OpenDocument(file, topic);
    const OUString url = FileUrl(file.string());
    if (url.isEmpty()) return false;
    // Loads the URL into a new frame ("_blank") with the given media descriptor. It returns true
    // only when a component came back, and false on any UNO failure.
    const auto load = [&](std::initializer_list<std::pair<const char*, uno::Any>> settings) {
      try {
        uno::Sequence<css::beans::PropertyValue> properties(static_cast<sal_Int32>(settings.size()));
        sal_Int32 k = 0;
        for (const auto& [name, value] : settings) {
          properties.getArray()[k].Name = OUString::createFromAscii(name);
          properties.getArray()[k++].Value = value;
        }
        return css::frame::Desktop::create(context_)->loadComponentFromURL(url, "_blank", 0, properties).is();
      } catch (const uno::Exception&) {
        return false;
      }
    };
    // Named, so that the office never asks the user which filter to take.
    const auto has = [&](const char* filter) -> bool {
      // The filter is looked up in the office's filter factory, because a module that is not
      // installed has no such filter; any failure counts as absent.
      try {
        return uno::Reference<css::container::XNameAccess>(context_->getServiceManager()->createInstanceWithContext(
                                                               "com.sun.star.document.FilterFactory", context_),
                                                           uno::UNO_QUERY_THROW)
            ->hasByName(OUString::createFromAscii(filter));
      } catch (const uno::Exception&) {
        return false;
      }
    };
    const uno::Any readOnly(true);
    // The HTML view is tried first, and JumpMark scrolls it to the topic's anchor. If this load
    // fails, the spreadsheet import below is tried instead.
    if (has("HTML (StarWriter)") && load({{"ReadOnly", readOnly},
                                          {"FilterName", uno::Any(OUString("HTML (StarWriter)"))},
                                          {"JumpMark", uno::Any(ToOUString(topic))}}))
      return true;
    // This path has no JumpMark, so the topic is not used.
    return has("HTML (StarCalc)") &&
           load({{"ReadOnly", readOnly},
                 {"FilterName", uno::Any(OUString("HTML (StarCalc)"))},
                 {"FilterOptions", uno::Any(OUString("en-US 0"))}});  // the page's language, numbers not converted
  }

  // The fragment becomes the URL's anchor, so file help.html with "Mantel" opens
  // "…/help.html#Mantel". URIS_ONLY restricts the shell to opening URIs. True means only that
  // execute returned without an exception.
  bool OpenDocument(const std::filesystem::path& file, std::string_view fragment) override {
    try {
      OUString url = FileUrl(file.string());
      if (url.isEmpty()) return false;
      if (!fragment.empty()) url += "#" + ToOUString(fragment);
      css::system::SystemShellExecute::create(context_)->execute(url, OUString(),
                                                                 css::system::SystemShellExecuteFlags::URIS_ONLY);
      return true;
    } catch (const uno::Exception&) {
      return false;
    }
  }

  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}

 private:
  // A value outside the four cases falls out of the switch and gets a single OK button.
  static sal_Int32 BoxButtons(Buttons buttons) {
    switch (buttons) {
      case Buttons::Ok: return css::awt::MessageBoxButtons::BUTTONS_OK;
      case Buttons::OkCancel: return css::awt::MessageBoxButtons::BUTTONS_OK_CANCEL;
      case Buttons::YesNo: return css::awt::MessageBoxButtons::BUTTONS_YES_NO;
      case Buttons::YesNoCancel: return css::awt::MessageBoxButtons::BUTTONS_YES_NO_CANCEL;
    }
    return css::awt::MessageBoxButtons::BUTTONS_OK;
  }

  // Icon::None maps to the plain message box, which shows no symbol.
  static css::awt::MessageBoxType BoxType(Icon icon) {
    switch (icon) {
      case Icon::Information: return css::awt::MessageBoxType_INFOBOX;
      case Icon::Warning: return css::awt::MessageBoxType_WARNINGBOX;
      case Icon::Error: return css::awt::MessageBoxType_ERRORBOX;
      case Icon::Question: return css::awt::MessageBoxType_QUERYBOX;
      case Icon::None: break;
    }
    return css::awt::MessageBoxType_MESSAGEBOX;
  }

  // Cancelling, an empty selection or any UNO failure gives nullopt; otherwise only the first
  // selected file is returned, as a local path.
  std::optional<std::string> PickFile(sal_Int16 mode, const std::string& caption, const std::string& filter,
                                      const std::string& initialName) {
    try {
      const uno::Reference<css::ui::dialogs::XFilePicker3> picker =
          css::ui::dialogs::FilePicker::createWithMode(context_, mode);
      if (!caption.empty()) picker->setTitle(ToOUString(caption));
      bool first = true;
      for (const platform::ui::FileFilter& f : platform::ui::ParseFilter(filter)) {
        std::string patterns;
        // The patterns of one filter are joined with ";", and "*.*" becomes "*": {"*.txt", "*.*"}
        // gives "*.txt;*".
        for (const std::string& p : f.patterns) patterns += (patterns.empty() ? "" : ";") + (p == "*.*" ? "*" : p);
        picker->appendFilter(ToOUString(f.description), ToOUString(patterns));
        // Only the first filter is made current, so the picker opens with it selected.
        if (first) picker->setCurrentFilter(ToOUString(f.description));
        first = false;
      }
      if (!initialName.empty()) picker->setDefaultName(ToOUString(initialName));
      if (picker->execute() != css::ui::dialogs::ExecutableDialogResults::OK) return std::nullopt;
      const uno::Sequence<OUString> files = picker->getSelectedFiles();
      if (files.getLength() == 0) return std::nullopt;
      return SystemPath(files[0]);
    } catch (const uno::Exception&) {
      return std::nullopt;
    }
  }

  Context context_;
};

// The text on the office's system clipboard.
class TextTransferable final : public cppu::WeakImplHelper1<css::datatransfer::XTransferable> {
 public:
  // Holds one text for the clipboard and offers it in a single flavor.
  explicit TextTransferable(OUString text) : text_(std::move(text)) {}

  // The flavor both offered and requested: plain UTF-16 text carried as an OUString.
  // OfficeClipboard::Text uses the same value when it queries the clipboard.
  static css::datatransfer::DataFlavor Flavor() {
    css::datatransfer::DataFlavor flavor;
    flavor.MimeType = "text/plain;charset=utf-16";
    flavor.HumanPresentableName = "Unicode-Text";
    flavor.DataType = cppu::UnoType<OUString>::get();
    return flavor;
  }

  uno::Any SAL_CALL getTransferData(const css::datatransfer::DataFlavor& flavor) override {
    if (!isDataFlavorSupported(flavor)) throw css::datatransfer::UnsupportedFlavorException();
    return uno::Any(text_);
  }
  uno::Sequence<css::datatransfer::DataFlavor> SAL_CALL getTransferDataFlavors() override {
    const css::datatransfer::DataFlavor flavor = Flavor();
    return uno::Sequence<css::datatransfer::DataFlavor>(&flavor, 1);
  }
  sal_Bool SAL_CALL isDataFlavorSupported(const css::datatransfer::DataFlavor& flavor) override {
    // Matches by MIME-type prefix, ignoring ASCII case, so parameters after the charset still
    // match; any other flavor makes getTransferData throw UnsupportedFlavorException.
    return flavor.MimeType.startsWithIgnoreAsciiCase("text/plain;charset=utf-16");
  }

 private:
  OUString text_;
};

class OfficeClipboard final : public platform::ui::Clipboard {
 public:
  explicit OfficeClipboard(Context context) : context_(std::move(context)) {}

  void SetText(std::string_view text) override {
    try {
      // No clipboard owner is passed, so this code is not told when another program replaces the
      // contents.
      css::datatransfer::clipboard::SystemClipboard::create(context_)->setContents(
          new TextTransferable(ToOUString(text)), nullptr);
    } catch (const uno::Exception& e) {
      // UNO failures become the library's ClipboardError, which carries the office's message text.
      throw platform::ui::ClipboardError("Cannot open clipboard: " + ToUtf8(e.Message));
    }
  }

  std::string Text() override {
    try {
      const uno::Reference<css::datatransfer::XTransferable> content =
          css::datatransfer::clipboard::SystemClipboard::create(context_)->getContents();
      OUString text;
      // An empty clipboard, or one without UTF-16 text, leaves text empty, so the result is an
      // empty string rather than an error.
      if (content.is() && content->isDataFlavorSupported(TextTransferable::Flavor()))
        content->getTransferData(TextTransferable::Flavor()) >>= text;
      return ToUtf8(text);
    } catch (const uno::Exception& e) {
      throw platform::ui::ClipboardError("Cannot open clipboard: " + ToUtf8(e.Message));
    }
  }

 private:
  Context context_;
};

// Progress in the status bar of the frame in front.
class StatusBarProgress final : public ProgressWindow {
 public:
  explicit StatusBarProgress(uno::Reference<css::task::XStatusIndicator> indicator)
      : indicator_(std::move(indicator)) {}
  // Closing in the destructor ends the indicator when the library drops the window without calling
  // Close.
  ~StatusBarProgress() override { Close(); }

  void Start(std::string_view caption, int maximum) override {
    Quietly([&] { indicator_->start(ToOUString(caption), maximum); });
    // started_ is set even when start threw, so later SetPosition and Close calls still reach the
    // indicator.
    started_ = true;
  }
  void SetPosition(int position) override {
    // Positions set before Start or after Close are ignored.
    if (started_) Quietly([&] { indicator_->setValue(position); });
  }
  void Close() override {
    if (started_) Quietly([&] { indicator_->end(); });
    started_ = false;
  }

 private:
  // Runs f and swallows UNO exceptions, so showing progress never interrupts the work being
  // reported.
  template <class F>
  static void Quietly(F f) {
    try {
      f();
    } catch (const uno::Exception&) {}
  }

  uno::Reference<css::task::XStatusIndicator> indicator_;
  bool started_ = false;
};

// The about-box version string; it is empty when the configuration cannot be read.
std::string OfficeVersion(const Context& context) {
  return ToUtf8(OfficeSetting(context, "/org.openoffice.Setup/Product", "ooSetupVersionAboutBox"));
}

}  // namespace

// Each call uses a fresh OfficeUi. catch (...) also stops non-UNO exceptions, which keeps the
// noexcept promise.
Answer OfficeMessageBox(const Context& context, std::string_view text, std::string_view caption, Icon icon,
                        Buttons buttons) noexcept {
  try {
    return OfficeUi(context).MessageBox(text, caption, icon, buttons);
  } catch (...) {
    return Dismissed(buttons);
  }
}

void ShowFunctionHelp(const Context& context) noexcept {
  try {
    // The extension's install folder as a URL. When the office does not know the identifier it is
    // empty, and an empty folder is passed on.
    const OUString location = css::deployment::PackageInformationProvider::get(context)->getPackageLocation(
        OUString::createFromAscii(kExtensionIdentifier));
    OfficeUi ui(context);
    platform::ui::ShowHelp(ui, "ravellon", "", location.isEmpty() ? std::string() : SystemPath(location));
  } catch (...) {
    // Nothing shown: the office's own error handling has nothing to add.
  }
}

void InstallOfficeHost(const Context& context) noexcept {
  // If the body throws, call_once leaves the flag unset, so a later call tries again;
  // function-local statics already made inside it are kept.
  static std::once_flag installed;
  try {
    std::call_once(installed, [&] {
      // Kept to the end of the process (never destroyed: the office's objects
      // they hold must not be let go after the office has gone).
      static auto* const kUi = new OfficeUi(context);
      static auto* const kClipboard = new OfficeClipboard(context);
      HostInterface host;
      host.services.ui = kUi;
      host.services.clipboard = kClipboard;
      // The lambdas capture the context by value and so keep it alive as long as the host holds
      // them. callSource asks for the calling scope again at every call.
      host.services.callSource = [context] { return CallScope::Current(context); };
      host.services.confirmFileWrite = [context](std::string_view text, std::string_view caption) {
        return ConfirmFileWrite(context, text, caption);
      };
      // Each call makes a new indicator from the frame now in front. No frame, a frame that is no
      // indicator factory, or a UNO failure gives nullptr.
      host.services.makeProgress = [context]() -> std::unique_ptr<ProgressWindow> {
        try {
          const uno::Reference<css::task::XStatusIndicatorFactory> factory(FrameInFront(context), uno::UNO_QUERY);
          if (!factory.is()) return nullptr;
          return std::make_unique<StatusBarProgress>(factory->createStatusIndicator());
        } catch (const uno::Exception&) {
          return nullptr;
        }
      };
      host.mantelWindow = MantelWindowInOffice(context);
      host.matrixPlotWindow = MatrixPlotInOffice(context);
      host.versionText = OfficeVersion(context);
      // The largest 32-bit int, 2147483647, so the office adds no cap of its own.
      host.resultCellLimit = std::numeric_limits<std::int32_t>::max();
      // Being static, MakeOfficeFormats runs once, even when an earlier attempt threw after this
      // line.
      static const platform::UserFormats* const kFormats = MakeOfficeFormats(context);
      host.formats = kFormats;
      QuorbitInstallHost(host);
    });
  } catch (...) {
    // Left headless: the library's own defaults answer.
  }
}

}  // namespace quorbit::calc_addin

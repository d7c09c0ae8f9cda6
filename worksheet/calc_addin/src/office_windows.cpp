/*
 * Builds the office windows that the library asks for: a modal Mantel-test dialog and non-modal
 * matrix-plot windows. Both are laid out through the Dialog helper, which fills a UNO dialog model
 * with control models and then makes the dialog's peer over the frame in front. The Mantel dialog
 * mirrors a MantelTestForm: each button, and the check box, runs a MantelCommand through the
 * library's callbacks, then Refresh copies the form back into the controls. Each plot is encoded
 * as a BMP, shown in an image control and kept in one process-wide PlotWindows list until its Exit
 * button or the office's termination disposes it. Both exported factories turn UNO exceptions into
 * std::runtime_error.
 */
#include "office_windows.h"

#include <cmath>
#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/UnoControlDialog.hpp>
#include <com/sun/star/awt/XActionListener.hpp>
#include <com/sun/star/awt/XButton.hpp>
#include <com/sun/star/awt/XCheckBox.hpp>
#include <com/sun/star/awt/XControl.hpp>
#include <com/sun/star/awt/XControlContainer.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XItemListener.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XTopWindowListener.hpp>
#include <com/sun/star/awt/XUnoControlDialog.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/awt/XWindowListener.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/datatransfer/UnsupportedFlavorException.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/clipboard/SystemClipboard.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/io/SequenceInputStream.hpp>
#include <com/sun/star/io/XInputStream.hpp>
#include <com/sun/star/lang/EventObject.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>
#include <cstdint>
#include <limits>
#include <mutex>
#include <rtl/ref.hxx>
#include <string>
#include <utility>
#include <vector>

#include "dialog_numbers.h"
#include "office_formats.h"
#include "office_host.h"
#include "quorbit/host_interface.h"
#include "quorbit/mantel_form.h"
#include "quorbit/matrix_plot.h"
#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;
using Context = uno::Reference<uno::XComponentContext>;

namespace {

// Control captions use "~" where the library's use "&" for the access key.
OUString Caption(std::string_view text) {
  // Every '&' is replaced, so "3b. &Save to file" becomes "3b. ~Save to file".
  std::string out(text);
  for (char& c : out)
    if (c == '&') c = '~';
  return ToOUString(out);
}

// A grid's cells as lines of TAB-separated texts.
OUString GridText(const platform::TextGrid& grid) {
  // Cell is indexed column first. Every row, the last one included, ends in "\n", so a 2 by 2 grid
  // gives "a\tb\nc\td\n" and an empty grid gives empty text.
  std::string text;
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) text += (c ? "\t" : "") + grid.Cell(c, r);
    text += "\n";
  }
  return ToOUString(text);
}

using Properties = std::initializer_list<std::pair<const char*, uno::Any>>;

// A dialog made from a model of controls (positions and sizes in the
// office's dialog units).
class Dialog {
 public:
  // Only the model is made here; the window exists only after Create. Every dialog opens at 40, 30
  // dialog units.
  Dialog(const Context& context, const OUString& title, sal_Int32 width, sal_Int32 height, bool sizeable = false)
      : context_(context) {
    model_.set(
        context->getServiceManager()->createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", context),
        uno::UNO_QUERY_THROW);
    Set(model_, {{"PositionX", uno::Any(sal_Int32(40))},
                 {"PositionY", uno::Any(sal_Int32(30))},
                 {"Width", uno::Any(width)},
                 {"Height", uno::Any(height)},
                 {"Title", uno::Any(title)},
                 {"Sizeable", uno::Any(sizeable)}});
  }

  // The control model comes from the dialog model's own factory, chosen by kind: "Edit" gives
  // com.sun.star.awt.UnoControlEditModel. Geometry is set before the extra properties, so these
  // can override it. The model is inserted under name, which Control and Model later look up.
  void Add(const char* name, const char* kind, sal_Int32 x, sal_Int32 y, sal_Int32 width, sal_Int32 height,
           Properties properties = {}) {
    const uno::Reference<css::beans::XPropertySet> control(
        uno::Reference<css::lang::XMultiServiceFactory>(model_, uno::UNO_QUERY_THROW)
            ->createInstance(OUString("com.sun.star.awt.UnoControl") + OUString::createFromAscii(kind) + "Model"),
        uno::UNO_QUERY_THROW);
    Set(control, {{"PositionX", uno::Any(x)},
                  {"PositionY", uno::Any(y)},
                  {"Width", uno::Any(width)},
                  {"Height", uno::Any(height)}});
    Set(control, properties);
    uno::Reference<css::container::XNameContainer>(model_, uno::UNO_QUERY_THROW)
        ->insertByName(OUString::createFromAscii(name), uno::Any(control));
  }

  // The dialog itself, with windows, over the frame in front.
  uno::Reference<css::awt::XControl> Create() {
    // Call this after every Add, because the peer is built from the model as it then stands.
    // Control, Model and the setters below go through control_, which is empty until this runs, so
    // they throw before Create.
    control_.set(css::awt::UnoControlDialog::create(context_), uno::UNO_QUERY_THROW);
    control_->setModel(uno::Reference<css::awt::XControlModel>(model_, uno::UNO_QUERY_THROW));
    uno::Reference<css::awt::XWindowPeer> parent;
    // Without a current frame the parent stays null.
    if (const auto frame = css::frame::Desktop::create(context_)->getCurrentFrame(); frame.is())
      parent.set(frame->getContainerWindow(), uno::UNO_QUERY);
    control_->createPeer(uno::Reference<css::awt::XToolkit>(css::awt::Toolkit::create(context_), uno::UNO_QUERY),
                         parent);
    return control_;
  }

  const uno::Reference<css::awt::XControl>& Self() const { return control_; }
  uno::Reference<css::awt::XControl> Control(const char* name) const {
    return uno::Reference<css::awt::XControlContainer>(control_, uno::UNO_QUERY_THROW)
        ->getControl(OUString::createFromAscii(name));
  }
  uno::Reference<css::beans::XPropertySet> Model(const char* name) const {
    return uno::Reference<css::beans::XPropertySet>(Control(name)->getModel(), uno::UNO_QUERY_THROW);
  }
  // SetText writes the "Label" property, used by fixed texts and buttons, while SetField writes
  // "Text", used by edit fields.
  void SetText(const char* name, const OUString& text) const { Model(name)->setPropertyValue("Label", uno::Any(text)); }
  void SetField(const char* name, const OUString& text) const { Model(name)->setPropertyValue("Text", uno::Any(text)); }
  OUString Field(const char* name) const {
    OUString text;
    Model(name)->getPropertyValue("Text") >>= text;
    return text;
  }

  // Applies the properties in order, so a failing name leaves the earlier ones already set.
  static void Set(const uno::Reference<css::beans::XPropertySet>& object, Properties properties) {
    for (const auto& [name, value] : properties) object->setPropertyValue(OUString::createFromAscii(name), value);
  }

 private:
  Context context_;
  uno::Reference<css::beans::XPropertySet> model_;
  uno::Reference<css::awt::XControl> control_;
};

// The value given to MultiLine properties.
uno::Any Lines() { return uno::Any(true); }

// ---- the Mantel-test window --------------------------------------------------------

struct MantelButton {
  const char* name;
  MantelCommand command;
};
// Each name is both the control's name in the dialog and its action command, so actionPerformed
// maps a click back to its command through this table.
constexpr MantelButton kMantelButtons[] = {
    {"Statistic", MantelCommand::Statistic},
    {"Test", MantelCommand::Test},
    {"Copy", MantelCommand::CopyResults},
    {"Save", MantelCommand::SaveResults},
    {"Browse1", MantelCommand::BrowseMatrix1},
    {"Browse2", MantelCommand::BrowseMatrix2},
    {"Help", MantelCommand::Help},
    {"Close", MantelCommand::Close},
};

class MantelEvents final : public cppu::WeakImplHelper2<css::awt::XActionListener, css::awt::XItemListener> {
 public:
  // Holds references to the dialog and the form, which live in ShowMantelDialog's frame while the
  // dialog runs.
  MantelEvents(Context context, Dialog& dialog, MantelTestForm& form, const MantelCommands& act)
      : context_(std::move(context)), dialog_(dialog), form_(form), act_(act) {}

  void SAL_CALL actionPerformed(const css::awt::ActionEvent& event) override {
    for (const MantelButton& b : kMantelButtons)
      if (event.ActionCommand.equalsAscii(b.name)) Run(b.command);
  }
  // The only item listener is on the SumProducts check box; a state of 1 means checked.
  void SAL_CALL itemStateChanged(const css::awt::ItemEvent&) override {
    sal_Int16 state = 0;
    dialog_.Model("SumProducts")->getPropertyValue("State") >>= state;
    Run(state == 1 ? MantelCommand::SumProductsOn : MantelCommand::SumProductsOff);
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

  // Copies the whole form into the controls after every command, so the dialog shows what the
  // library's handlers left in the form. The statistic's text is blanked while the form marks it
  // hidden.
  void Refresh() {
    dialog_.SetField("Matrix1", ToOUString(form_.matrix1File));
    dialog_.SetField("Matrix2", ToOUString(form_.matrix2File));
    dialog_.SetField("Iterations", ToOUString(form_.iterationsText));
    dialog_.SetText("StatisticText", form_.statisticVisible ? ToOUString(form_.statisticText) : OUString());
    dialog_.SetText("PValueText", ToOUString(form_.pValueText));
    dialog_.SetText("Statistic", Caption(form_.statisticButtonCaption));
    dialog_.Model("SumProducts")->setPropertyValue("State", uno::Any(sal_Int16(form_.sumProductsChecked ? 1 : 0)));
    dialog_.SetField("Grid1", GridText(form_.matrix1Grid));
    dialog_.SetField("Grid2", GridText(form_.matrix2Grid));
    dialog_.SetField("Statistics", GridText(form_.statisticsGrid));
  }

 private:
  void Run(MantelCommand command) {
    // Test reads the iterations field first, and a refused number stops the command before the
    // library sees it.
    if (command == MantelCommand::Test && !TakeIterations()) return;
    act_(command);
    Refresh();
    // When the command closed the form, endExecute makes the modal execute call in
    // ShowMantelDialog return.
    if (form_.closed) uno::Reference<css::awt::XDialog>(dialog_.Self(), uno::UNO_QUERY_THROW)->endExecute();
  }

  // The iterations as the office's locale setting writes numbers ("1.000"
  // in German), handed to the form as plain digits; false, after a message,
  // when the field holds no number.
  bool TakeIterations() {
    const std::string text = ToUtf8(dialog_.Field("Iterations"));
    // The separators are read at this moment, so a locale change made while the dialog is open
    // takes effect.
    const DialogNumber number = ReadDialogNumber("Iterations to perform", text, OfficeDialogNumberFormat(context_));
    if (!number.value) {
      (void)OfficeMessageBox(context_, number.refusal, MantelTestForm::kCaption, platform::ui::Icon::Warning,
                             platform::ui::Buttons::Ok);
      return false;
    }
    const double v = *number.value;
    // A number that is not a whole one keeps its text: the form's own rule
    // takes its default for it.
    const bool whole = v == std::floor(v) && std::fabs(v) <= std::numeric_limits<std::int32_t>::max();
    form_.iterationsText = whole ? std::to_string(static_cast<std::int32_t>(v)) : text;
    return true;
  }

  Context context_;
  Dialog& dialog_;
  MantelTestForm& form_;
  const MantelCommands& act_;
};

void ShowMantelDialog(const Context& context, MantelTestForm& form, const MantelCommands& act) {
  // 330 by 296 dialog units; the controls below are placed in the same units.
  Dialog d(context, ToOUString(MantelTestForm::kCaption), 330, 296);
  // HelpText becomes the control's tooltip.
  const auto hint = [](const char* text) { return std::pair{"HelpText", uno::Any(OUString::createFromAscii(text))}; };
  d.Add("Memo", "FixedText", 5, 2, 320, 52,
        {{"Label", uno::Any(OUString::createFromAscii(MantelTestForm::kMemo))}, {"MultiLine", Lines()}});
  d.Add("Label1", "FixedText", 5, 58, 30, 10, {{"Label", uno::Any(OUString("Matrix 1"))}});
  d.Add("Matrix1", "Edit", 36, 56, 108, 12);
  d.Add("Browse1", "Button", 146, 56, 14, 12,
        {{"Label", uno::Any(OUString("..."))}, hint("Browse for file (must be tab or comma delimited ASCII text)")});
  d.Add("Label2", "FixedText", 166, 58, 30, 10, {{"Label", uno::Any(OUString("Matrix 2"))}});
  d.Add("Matrix2", "Edit", 196, 56, 113, 12);
  d.Add("Browse2", "Button", 311, 56, 14, 12,
        {{"Label", uno::Any(OUString("..."))}, hint("Browse for file (must be tab or comma delimited ASCII text)")});
  // Shared by the three read-only, scrolling grid fields that GridText fills.
  const Properties grid = {
      {"MultiLine", Lines()}, {"ReadOnly", uno::Any(true)}, {"HScroll", uno::Any(true)}, {"VScroll", uno::Any(true)}};
  d.Add("Grid1", "Edit", 5, 72, 157, 82, grid);
  d.Add("Grid2", "Edit", 168, 72, 157, 82, grid);
  d.Add("Group", "GroupBox", 5, 158, 320, 112, {{"Label", uno::Any(OUString("Mantel test"))}});
  d.Add("Statistic", "Button", 11, 170, 72, 14,
        {{"Label", uno::Any(Caption(MantelTestForm::kCorrelationCaption))},
         hint("Compute the correlation coefficient of the original matrices")});
  d.Add("StatisticText", "FixedText", 87, 173, 80, 10);
  d.Add("IterationsLabel", "FixedText", 11, 190, 72, 10, {{"Label", uno::Any(OUString("Iterations to perform"))}});
  d.Add("Iterations", "Edit", 87, 188, 45, 12);
  d.Add("Test", "Button", 11, 205, 72, 14,
        {{"Label", uno::Any(Caption("2. Compute &test"))}, hint("Run the test for the given number of iterations")});
  d.Add("PValueText", "FixedText", 87, 208, 80, 10);
  d.Add("SumProducts", "CheckBox", 11, 223, 156, 10,
        {{"Label", uno::Any(OUString("Use sum of products (Z) as the test statistic"))},
         hint("Sum of products is faster than matrix correlation (but negligibly so)")});
  d.Add("Copy", "Button", 11, 238, 72, 14,
        {{"Label", uno::Any(Caption("3a. Copy &results"))}, hint("Copy results at right to the clipboard")});
  d.Add("Save", "Button", 87, 238, 72, 14,
        {{"Label", uno::Any(Caption("3b. &Save to file"))}, hint("Save results at right to a file")});
  d.Add("ResultsLabel", "FixedText", 172, 166, 148, 26,
        {{"Label", uno::Any(OUString("Test statistics of original matrices (first cell) and randomised matrices "
                                     "sorted in ascending order (remaining cells) "))},
         {"MultiLine", Lines()}});
  d.Add("Statistics", "Edit", 172, 193, 148, 72, grid);
  d.Add("Help", "Button", 226, 276, 47, 14, {{"Label", uno::Any(Caption("&Help"))}});
  d.Add("Close", "Button", 278, 276, 47, 14,
        {{"Label", uno::Any(OUString("Close"))}, hint("Close and return to Excel (or other calling program)")});

  // Listeners are attached only after Create, because Control needs the peer.
  const uno::Reference<css::awt::XControl> control = d.Create();
  // The events object is reference counted; these references and the listener registrations keep
  // it alive while the dialog runs.
  const rtl::Reference<MantelEvents> events = new MantelEvents(context, d, form, act);
  const uno::Reference<css::awt::XActionListener> actions(events.get());
  const uno::Reference<css::awt::XItemListener> items(events.get());
  for (const MantelButton& b : kMantelButtons) {
    const uno::Reference<css::awt::XButton> button(d.Control(b.name), uno::UNO_QUERY_THROW);
    button->setActionCommand(OUString::createFromAscii(b.name));
    button->addActionListener(actions);
  }
  uno::Reference<css::awt::XCheckBox>(d.Control("SumProducts"), uno::UNO_QUERY_THROW)->addItemListener(items);
  // Fills the controls from the form before the dialog appears.
  events->Refresh();
  uno::Reference<css::awt::XDialog>(control, uno::UNO_QUERY_THROW)->execute();
  // execute has returned, through the user or endExecute, and disposing frees the dialog's window
  // and controls.
  uno::Reference<css::lang::XComponent>(control, uno::UNO_QUERY_THROW)->dispose();
}

// ---- the matrix plot ------------------------------------------------------------

// The picture as a BMP file: 24 bits, rows bottom up, each padded to 4 bytes.
uno::Sequence<sal_Int8> BmpFile(const MatrixPlot& plot) {
  // Rows are padded up to a multiple of 4 bytes: a width of 5 gives 15 pixel bytes, and (15 + 3) /
  // 4 * 4 = 16.
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(plot.width) + 3) / 4 * 4;
  // The 54 header bytes are the 14-byte file header followed by the 40-byte info header.
  const std::size_t size = 54 + rowBytes * static_cast<std::size_t>(plot.height);
  uno::Sequence<sal_Int8> file(static_cast<sal_Int32>(size));
  auto* b = reinterpret_cast<unsigned char*>(file.getArray());
  // Zeroing leaves every header field not set below at 0, including compression 0 (uncompressed)
  // and the resolution and palette counts.
  std::fill(b, b + size, 0);
  const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<unsigned char>(value >> (8 * k));
  };
  b[0] = 'B';
  b[1] = 'M';
  // The header fields are little-endian: file size at 2, pixel offset 54 at 10, info-header size
  // 40 at 14, width at 18, height at 22, one plane at 26, 24 bits per pixel at 28 and pixel-data
  // size at 34.
  put(2, static_cast<std::uint32_t>(size), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(plot.width), 4);
  // A positive height means the rows are stored bottom up, which is why the row index below is
  // flipped.
  put(22, static_cast<std::uint32_t>(plot.height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, static_cast<std::uint32_t>(rowBytes * plot.height), 4);
  for (std::int32_t y = 0; y < plot.height; ++y) {
    // Plot row y goes to file row height − 1 − y, so with a height of 3, plot row 0 is the last
    // row in the file.
    unsigned char* row = b + 54 + rowBytes * static_cast<std::size_t>(plot.height - 1 - y);
    for (std::int32_t x = 0; x < plot.width; ++x) {
      const std::uint32_t pixel = plot.pixels[static_cast<std::size_t>(y) * plot.width + x];  // B + 256 G + 65536 R
      // The pixel's low byte is blue, so the bytes are written in BMP's blue, green, red order.
      row[3 * x] = static_cast<unsigned char>(pixel);
      row[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(pixel >> 16);
    }
  }
  return file;
}

// The picture (as a bitmap) or the legend (as text) on the clipboard.
class PlotTransferable final : public cppu::WeakImplHelper1<css::datatransfer::XTransferable> {
 public:
  // The shown callers fill either the bitmap or the text. A non-empty bitmap decides the single
  // flavor offered.
  PlotTransferable(uno::Sequence<sal_Int8> bmp, OUString text) : bmp_(std::move(bmp)), text_(std::move(text)) {}

  uno::Any SAL_CALL getTransferData(const css::datatransfer::DataFlavor& flavor) override {
    // A bitmap is served only when there is one and text only when there is text; any other
    // request throws UnsupportedFlavorException.
    if (bmp_.getLength() && IsBitmap(flavor)) return uno::Any(bmp_);
    if (!text_.isEmpty() && flavor.MimeType.startsWithIgnoreAsciiCase("text/plain;charset=utf-16"))
      return uno::Any(text_);
    throw css::datatransfer::UnsupportedFlavorException();
  }
  uno::Sequence<css::datatransfer::DataFlavor> SAL_CALL getTransferDataFlavors() override {
    css::datatransfer::DataFlavor flavor;
    if (bmp_.getLength()) {
      flavor.MimeType = "image/bmp";
      flavor.HumanPresentableName = "Bitmap";
      flavor.DataType = cppu::UnoType<uno::Sequence<sal_Int8>>::get();
    } else {
      flavor.MimeType = "text/plain;charset=utf-16";
      flavor.HumanPresentableName = "Unicode-Text";
      flavor.DataType = cppu::UnoType<OUString>::get();
    }
    return uno::Sequence<css::datatransfer::DataFlavor>(&flavor, 1);
  }
  sal_Bool SAL_CALL isDataFlavorSupported(const css::datatransfer::DataFlavor& flavor) override {
    // While a bitmap is held, only image/bmp counts as supported, even if text is present too.
    return bmp_.getLength() ? IsBitmap(flavor) : flavor.MimeType.startsWithIgnoreAsciiCase("text/plain;charset=utf-16");
  }

 private:
  static bool IsBitmap(const css::datatransfer::DataFlavor& flavor) {
    return flavor.MimeType.startsWithIgnoreAsciiCase("image/bmp");
  }
  uno::Sequence<sal_Int8> bmp_;
  OUString text_;
};

// The plot windows still open; each goes with its Exit button, its closing,
// or the office's end.
class PlotWindows final : public cppu::WeakImplHelper2<css::frame::XTerminateListener, css::awt::XActionListener> {
 public:
  // A single instance lives for the whole process and serves every plot window.
  explicit PlotWindows(Context context) : context_(std::move(context)) {}

  void Open(const MatrixPlot& plot) {
    // The BMP and the legend text stay with the window for its copy buttons.
    auto window = std::make_unique<PlotWindow>();
    window->bmp = BmpFile(plot);
    for (const LegendEntry& entry : plot.legend) window->legend += ToOUString(entry.text) + "\n";
    // The window is sizeable, and ScaleImage makes the picture follow the control's size.
    Dialog d(context_, "Ravellon: \"Rainbow\" plot of numeric values", 300, 262, true);
    d.Add("Picture", "ImageControl", 0, 0, 243, 250,
          {{"ScaleImage", uno::Any(true)}, {"Border", uno::Any(sal_Int16(0))}});
    d.Add("CopyImage", "Button", 246, 2, 52, 14, {{"Label", uno::Any(Caption("&Copy image"))}});
    d.Add("CopyLegend", "Button", 246, 18, 52, 14, {{"Label", uno::Any(Caption("Copy &legend"))}});
    d.Add("Exit", "Button", 246, 34, 52, 14, {{"Label", uno::Any(Caption("E&xit"))}});
    d.Add("LegendTitle", "FixedText", 248, 54, 50, 9, {{"Label", uno::Any(OUString("Legend"))}});
    // Legend rows start at y 64 and step by 10 units: entry k sits at 64 + 10k, so the fourth
    // entry is at 94.
    sal_Int32 y = 64;
    for (std::size_t k = 0; k < plot.legend.size(); ++k) {
      const std::uint32_t c = plot.legend[k].colour;  // R + 256 G + 65536 B
      // The legend colour keeps red in its low byte, but BackgroundColor wants 0xRRGGBB, so red
      // and blue are swapped: c = 0x0000FF (red) becomes 0xFF0000.
      const sal_Int32 rgb = static_cast<sal_Int32>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
      const std::string box = "Box" + std::to_string(k), text = "Value" + std::to_string(k);
      d.Add(box.c_str(), "FixedText", 248, y, 8, 8,
            {{"BackgroundColor", uno::Any(rgb)}, {"Border", uno::Any(sal_Int16(2))}});
      d.Add(text.c_str(), "FixedText", 258, y, 42, 9, {{"Label", uno::Any(ToOUString(plot.legend[k].text))}});
      y += 10;
    }
    d.Add("Status", "FixedText", 0, 251, 300, 10,
          {{"Label", uno::Any(OUString("Resize form to change the size/shape of the image --->"))}});
    window->control = d.Create();
    // An empty plot gets no graphic, because its BMP holds only the header.
    if (plot.width > 0 && plot.height > 0) {
      css::beans::PropertyValue stream;
      stream.Name = "InputStream";
      // The graphic provider reads the BMP bytes from an input stream over the sequence.
      stream.Value <<= css::io::SequenceInputStream::createStreamFromSequence(context_, window->bmp);
      const uno::Reference<css::graphic::XGraphic> graphic =
          css::graphic::GraphicProvider::create(context_)->queryGraphic(
              uno::Sequence<css::beans::PropertyValue>(&stream, 1));
      d.Model("Picture")->setPropertyValue("Graphic", uno::Any(graphic));
    }
    for (const char* name : {"CopyImage", "CopyLegend", "Exit"}) {
      const uno::Reference<css::awt::XButton> button(d.Control(name), uno::UNO_QUERY_THROW);
      // The window's serial is appended to each command, as in "Exit3", so this one listener can
      // tell the windows apart.
      button->setActionCommand(OUString::createFromAscii(name) + OUString::number(serial_));
      button->addActionListener(this);
    }
    // The counter advances only after the commands are set, so the next window gets the next
    // number.
    window->serial = serial_++;
    // Shown non-modally: Open returns while the window stays up.
    uno::Reference<css::awt::XWindow>(window->control, uno::UNO_QUERY_THROW)->setVisible(true);
    // The list is locked because actionPerformed and notifyTermination change it from the office's
    // event calls.
    const std::lock_guard lock(mutex_);
    windows_.push_back(std::move(window));
  }

  void SAL_CALL actionPerformed(const css::awt::ActionEvent& event) override {
    const std::lock_guard lock(mutex_);
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
      const OUString serial = OUString::number((*it)->serial);
      // A command belongs to the first window whose serial it ends with, and the text before that
      // serial is the action.
      if (!event.ActionCommand.endsWith(serial)) continue;
      const OUString action = event.ActionCommand.copy(0, event.ActionCommand.getLength() - serial.getLength());
      if (action == "CopyImage") Copy(new PlotTransferable((*it)->bmp, OUString()));
      if (action == "CopyLegend") Copy(new PlotTransferable(uno::Sequence<sal_Int8>(), (*it)->legend));
      if (action == "Exit") {
        Dispose(**it);
        // The loop returns right after erase, so the invalidated iterator is not used again.
        windows_.erase(it);
      }
      return;
    }
  }

  // Never vetoes, so the office may always terminate.
  void SAL_CALL queryTermination(const css::lang::EventObject&) override {}
  // When the office ends, every window still open is disposed and the list is emptied.
  void SAL_CALL notifyTermination(const css::lang::EventObject&) override {
    const std::lock_guard lock(mutex_);
    for (auto& w : windows_) Dispose(*w);
    windows_.clear();
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

 private:
  struct PlotWindow {
    uno::Reference<css::awt::XControl> control;
    uno::Sequence<sal_Int8> bmp;
    OUString legend;
    sal_Int32 serial = 0;
  };

  void Copy(const uno::Reference<css::datatransfer::XTransferable>& content) {
    try {
      // Copy failures are ignored and leave the window as it was.
      css::datatransfer::clipboard::SystemClipboard::create(context_)->setContents(content, nullptr);
    } catch (const uno::Exception&) {}
  }
  static void Dispose(PlotWindow& w) {
    try {
      // Disposing the dialog control closes its window.
      uno::Reference<css::lang::XComponent>(w.control, uno::UNO_QUERY_THROW)->dispose();
    } catch (const uno::Exception&) {}
  }

  Context context_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<PlotWindow>> windows_;
  // Counts up from 0, one number per opened window.
  sal_Int32 serial_ = 0;
};

}  // namespace

// The host's Mantel window. The dialog runs modally inside the call, and a UNO failure becomes
// std::runtime_error with the office's message.
std::function<void(MantelTestForm&, const MantelCommands&)> MantelWindowInOffice(const Context& context) {
  return [context](MantelTestForm& form, const MantelCommands& act) {
    try {
      ShowMantelDialog(context, form, act);
    } catch (const uno::Exception& e) {
      throw std::runtime_error("The Mantel-test window cannot be shown: " + ToUtf8(e.Message));
    }
  };
}

std::function<void(const MatrixPlot&)> MatrixPlotInOffice(const Context& context) {
  return [context](const MatrixPlot& plot) {
    // Kept to the end of the process (never released: the office's objects
    // it holds must not be let go after the office has gone).
    static PlotWindows* const kWindows = [&] {
      // Made only for the first plot, with that call's context. acquire adds a reference that is
      // never released, and the desktop then notifies the list at termination.
      auto* w = new PlotWindows(context);
      w->acquire();
      css::frame::Desktop::create(context)->addTerminateListener(w);
      return w;
    }();
    try {
      // Failures while building a window become std::runtime_error. The list stays unchanged when
      // Open throws, since adding the window is its last step.
      kWindows->Open(plot);
    } catch (const uno::Exception& e) {
      throw std::runtime_error("The plot window cannot be shown: " + ToUtf8(e.Message));
    }
  };
}

}  // namespace quorbit::calc_addin

// The Mantel-test window's state and handlers, and the exports that open it.
#include "quorbit/mantel_form.h"

#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/ui/ui_services.h"
#include "platform/user_formats.h"
#include "quorbit/mantel_statistics.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

using platform::ui::Buttons;
using platform::ui::Icon;

// Each pair of fields is a description and its pattern; the open and save requests both use this
// filter.
constexpr const char* kFilter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
// Used when the iterations text is not a whole integer.
constexpr std::int32_t kDefaultIterations = 999;

// A function-local static, so one view serves every form. SetMantelWindowView sets it and
// ShowMantelWindow calls it. Until it is set, showing a window does nothing.
std::function<void(MantelTestForm&)>& View() {
  static std::function<void(MantelTestForm&)> view;
  return view;
}

void ShowError(const std::string& text) { Ui().MessageBox(text, MantelTestForm::kCaption, Icon::Error, Buttons::Ok); }

// "%8.3f" with the user's decimal separator.
std::string Fixed83(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%8.3f", value);
  std::string text(buffer);
  const std::string point = platform::UserFormatsInUse().Numbers().decimalPoint;
  // Only the first '.' is replaced. For example, 0.5 with a "," separator gives "   0,500": %8.3f
  // pads it to eight characters.
  if (const std::size_t dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, point);
  return text;
}

// The text as an integer; the default when it is not one.
std::int32_t IntegerOr(const std::string& text, std::int32_t fallback) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars rejects a leading '+', so it is skipped here first.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // The whole text must be consumed and must fit in 32 bits. So "+500" gives 500, while "5e2", "
  // 12", "", "+" and "99999999999" all give the fallback.
  return error == std::errc() && end == last && first != last ? value : fallback;
}

}  // namespace

MantelTestForm::MantelTestForm() { statisticsGrid.Resize(1, 1000); }

// A failed open or read is shown in a message box rather than thrown. The edit text is only set
// after the grid has loaded, so a failure keeps the earlier file name.
void MantelTestForm::LoadMatrix(platform::TextGrid& grid, std::string& edit, const std::string& fileName) {
  try {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw LibraryError("Cannot open file " + fileName);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw LibraryError("Cannot read file " + fileName);
    grid.LoadTabLines(text);
    edit = fileName;
  } catch (...) {
    ShowError("Error in Quorbit.DLL: " + ExceptionText(std::current_exception()));
  }
}

void MantelTestForm::LoadMatrix1(const std::string& fileName) { LoadMatrix(matrix1Grid, matrix1File, fileName); }
void MantelTestForm::LoadMatrix2(const std::string& fileName) { LoadMatrix(matrix2Grid, matrix2File, fileName); }

bool MantelTestForm::BothGrids(HostValue& a, HostValue& b) const {
  // Both conversions must return 0. The second grid is not converted when the first one fails.
  return GridToHostValue(matrix1Grid, a) == 0 && GridToHostValue(matrix2Grid, b) == 0;
}

double MantelTestForm::ShowStatistic(const char* label,
                                     double (*statistic)(const HostValue&, const HostValue&, std::int16_t)) {
  HostValue a, b;
  // When a grid does not convert, it returns 0 and leaves the statistic text and its visibility
  // unchanged.
  if (!BothGrids(a, b)) return 0;
  // fromRanges 0 makes the statistic take both grid values as arrays as they are.
  const double value = statistic(a, b, 0);
  statisticText = label + Fixed83(value);
  statisticVisible = true;
  return value;
}

double MantelTestForm::ShowCorrelation() { return ShowStatistic("Correlation is ", dMCorrel); }
double MantelTestForm::ShowSumProducts() { return ShowStatistic("Sum of products is ", dMSumProducts); }

bool MantelTestForm::RunMantel(HostValue& statistics, std::int32_t& iterations) {
  platform::ui::WaitCursor busy(Ui());
  HostValue a, b;
  if (!BothGrids(a, b)) return false;
  // mantelIterations is read after SetIterations stores the parsed count, so the test uses
  // whatever that setter keeps.
  SetIterations(IntegerOr(iterationsText, kDefaultIterations));
  iterations = mantelIterations;
  const std::int32_t useZ = useSumProducts ? 1 : 0;
  const std::int32_t returnAll = 1;
  // Seed 0, as a worksheet's dMantel without one: the window and the cell
  // give the same P for the same matrices.
  dMantel(statistics, a, b, mantelIterations, useZ, returnAll, 0);
  // The column of statistics is an array of doubles of more than one cell;
  // a failure is a single cell holding its code.
  if (statistics.Type() == kVarArray + kVarDouble && UpperBoundOf(statistics, 1) == mantelIterations + 1) return true;
  // Only a failure that comes back as an array with a double in its first cell gets a message.
  // kDllMemError is the code dMantel gives for a missing distance or a constant matrix, so it has
  // its own text.
  if (statistics.IsArray() && statistics.AsArray().Get(1, 1).Type() == kVarDouble) {
    const double code = statistics.AsArray().Get(1, 1).AsDouble();
    if (code == kDllMemError)
      ShowError(
          "Error in Quorbit.DLL: a distance matrix holds a cell that is not a number, or its distances are all "
          "equal");
    else
      ShowError(std::string("Error in Quorbit.DLL: ") + ErrorCodeMessage(static_cast<std::int32_t>(code)));
  }
  // It returns false after any message. The caller then leaves the grid and the P text untouched.
  return false;
}

void MantelTestForm::ComputeStatistic() {
  if (useSumProducts)
    ShowSumProducts();
  else
    ShowCorrelation();
}

void MantelTestForm::RunTest() {
  HostValue statistics;
  std::int32_t iterations = 0;
  // The P text is cleared first, so a run that fails leaves it empty and never shows a stale
  // value.
  pValueText.clear();
  if (!RunMantel(statistics, iterations)) return;
  HostValueToGrid(statistics, iterations + 1, 1, false, statisticsGrid);
  // The column: the observed statistic, then every permutation's statistic.
  const HostArray& column = statistics.AsArray();
  const double observed = column.Get(1, 1).AsDouble();
  std::int32_t atLeast = 0;
  // The column below the observed value comes back sorted. The count does not depend on order,
  // because ReachesObserved compares each value with the observed one within a small relative
  // tolerance.
  for (std::int32_t i = 2; i <= iterations + 1; ++i)
    if (ReachesObserved(column.Get(i, 1).AsDouble(), observed)) ++atLeast;
  const std::int32_t permutations = iterations;
  char text[64];
  // The observed arrangement counts as one of the permutations. For example, 24 of 999 statistics
  // reaching the observed value gives P = 25/1000 = 0.025.
  std::snprintf(text, sizeof text, "P = %.4g (%d permutations)", double(atLeast + 1) / (permutations + 1),
                static_cast<int>(permutations));
  pValueText = text;
}

void MantelTestForm::CopyResults() {
  try {
    LibraryClipboard().SetText(statisticsGrid.TabText());
    // This flag is set only when the clipboard accepts the text. The exports return -1 from it
    // once the window is done.
    resultsCopied = true;
  } catch (...) {
    ShowError("Error in Quorbit.DLL: " + ExceptionText(std::current_exception()));
  }
}

void MantelTestForm::CloseWindow() {
  // Results are copied on every close. The window is marked closed even when the copy fails.
  CopyResults();
  closed = true;
}

void MantelTestForm::Browse(const char* initialName, bool first) {
  platform::ui::OpenFileRequest request;
  request.filter = kFilter;
  request.initialName = initialName;
  // A cancelled dialog gives no name, and then neither grid is touched.
  if (const auto name = Ui().OpenFileName(request)) {
    if (first)
      LoadMatrix1(*name);
    else
      LoadMatrix2(*name);
  }
}

void MantelTestForm::BrowseMatrix1() { Browse("matrix1.txt", true); }
void MantelTestForm::BrowseMatrix2() { Browse("matrix2.txt", false); }

void MantelTestForm::SaveResults() {
  platform::ui::SaveFileRequest request;
  request.filter = kFilter;
  request.defaultExtension = "txt";
  request.initialName = "Output.txt";
  const auto name = Ui().SaveFileName(request);
  if (!name) return;
  try {
    // The file is written atomically. On a write error only the error box appears, not the success
    // message.
    platform::WriteFileAtomically(*name, statisticsGrid.TabLines());
  } catch (const platform::FileWriteError& e) {
    ShowError("Error in Quorbit.DLL: Cannot write file " + *name + ": " + e.Reason());
    return;
  }
  Ui().MessageBox("Results saved to file " + *name, kCaption, Icon::None, Buttons::Ok);
}

void MantelTestForm::SumProductsToggled(bool checked) {
  // The checkbox state, the statistic mode and the button caption change together, so they cannot
  // disagree.
  sumProductsChecked = checked;
  SetUseSumProducts(checked);
  statisticButtonCaption = checked ? kSumProductsCaption : kCorrelationCaption;
}

namespace {

// The folder of the library holding this code: the help page ships beside
// libquorbit.so (in Calc, inside the extension), not beside the host program.
std::filesystem::path LibraryFolder() {
  Dl_info info{};
  // dladdr on an exported function's address finds the shared object that holds it. When that
  // lookup gives nothing, the executable's folder is used instead.
  if (dladdr(reinterpret_cast<void*>(&dMantelTest), &info) == 0 || info.dli_fname == nullptr)
    return platform::ui::ExecutableDir();
  return std::filesystem::absolute(info.dli_fname).parent_path();
}

}  // namespace

void MantelTestForm::ShowHelp() { platform::ui::ShowHelp(Ui(), "ravellon", "3407", LibraryFolder()); }

void ShowMantelWindow(MantelTestForm& form) {
  if (View()) View()(form);
}

void SetMantelWindowView(std::function<void(MantelTestForm&)> view) { View() = std::move(view); }

QUORBIT_EXPORT double dGetDistance() {
  try {
    MantelTestForm form;
    ShowMantelWindow(form);
    // It returns -1 once the window has been shown, whatever happened in it. It returns 0 only
    // after an error.
    return -1.0;
  } catch (...) {
    ShowError("Error in Quorbit.DLL: " + ExceptionText(std::current_exception()) +
              "\rSelect a numeric range before calling this routine");
    return 0;
  }
}

namespace {

// The window's grids hold the sites' labels in their first row and column. A
// range whose first column below the top holds no number is labelled; one
// whose first column holds only numbers there is a bare matrix, which gets
// the labels 1..n so that no site is lost; a first column of both is refused.
HostValue LabelledMatrix(const HostValue& value, std::int32_t& rows, std::int32_t& cols) {
  // A value that is not a two-dimensional array is passed through, and rows and cols are left
  // unchanged.
  if (!value.IsArray() || value.AsArray().Dimensions() != 2) return value;
  const HostArray& a = value.AsArray();
  std::int32_t numbers = 0;
  for (std::int32_t i = 2; i <= rows; ++i) numbers += IsNumericValue(a.Get(i, 1)) ? 1 : 0;
  // No number below the top of the first column means the range already carries labels.
  if (numbers == 0) return value;
  if (numbers != rows - 1)
    throw LibraryError("The matrix's first column mixes site labels and distances: label every site, or none");
  // A bare 3 x 3 block becomes 4 x 4. The labels "1".."3" go across the top and down the side, ""
  // goes in the corner, and rows and cols become 4.
  HostArray labelled = HostArray::HostValues(rows + 1, cols + 1);
  labelled.Set(1, 1, HostValue::Text(""));
  for (std::int32_t j = 1; j <= cols; ++j) labelled.Set(1, j + 1, HostValue::Text(std::to_string(j)));
  for (std::int32_t i = 1; i <= rows; ++i) {
    labelled.Set(i + 1, 1, HostValue::Text(std::to_string(i)));
    for (std::int32_t j = 1; j <= cols; ++j) labelled.Set(i + 1, j + 1, a.Get(i, j));
  }
  ++rows;
  ++cols;
  return HostValue::Array(std::move(labelled));
}

}  // namespace

QUORBIT_EXPORT std::int32_t dMantelFromRange(const HostValue& range1, const HostValue& range2) {
  try {
    MantelTestForm form;
    // Both ranges get the same labelling and grid conversion. A failure in either one throws
    // before any window opens.
    for (auto [range, grid] : {std::pair{&range1, &form.matrix1Grid}, std::pair{&range2, &form.matrix2Grid}}) {
      std::int32_t rows = CollectionCount(*range, member::kRows);
      std::int32_t cols = CollectionCount(*range, member::kColumns);
      const HostValue value = LabelledMatrix(GetMember(*range, member::kValue), rows, cols);
      if (HostValueToGrid(value, rows, cols, true, *grid) != 0)
        throw HostError("The range cannot be shown in the grid");
    }
    ShowMantelWindow(form);
    // It returns -1 only when the results reached the clipboard, which normally happens on close.
    return form.resultsCopied ? -1 : 0;
  } catch (...) {
    ShowError("Error in Quorbit.DLL: " + ExceptionText(std::current_exception()));
    return 0;
  }
}

QUORBIT_EXPORT std::int32_t dMantelTest(const char* file1, const char* file2) {
  try {
    MantelTestForm form;
    // LoadMatrix reports its own failures without throwing, so the window still opens with
    // whatever the grids hold.
    form.LoadMatrix1(ArgText(file1));
    form.LoadMatrix2(ArgText(file2));
    ShowMantelWindow(form);
    return form.resultsCopied ? -1 : 0;
  } catch (...) {
    ShowError("Error in Quorbit.DLL: " + ExceptionText(std::current_exception()));
    return 0;
  }
}

}  // namespace quorbit

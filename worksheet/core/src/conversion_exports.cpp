// The exports that only convert: RavError, dHideErrors, dStripSheetNames.
#include "quorbit/host_conversions.h"

namespace quorbit {

QUORBIT_EXPORT void RavError(HostValue& result, std::int32_t code) {
  const char* text = "Unspecified error";
  switch (code) {
    case DLL_DIM_ERROR: text = "DLL_DIM_ERROR: Array dimensions incorrect"; break;
    case DLL_MEM_ERROR: text = "DLL_MEM_ERROR: Memory allocation error"; break;
    case DLL_NUM_ERROR: text = "DLL_NUM_ERROR: Unspecified numeric error"; break;
    default: break;
  }
  result = HostValue::Text(text);
}

QUORBIT_EXPORT void dHideErrors(HostValue& result, const HostValue& data) {
  ExportHandler(result, HandlerValue(), [&] {
    result = ErrorResult(DLL_MEM_ERROR);
    HostValue cells;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    if (!RangeToVariantArray(data, cells, rows, cols)) return;
    HostArray out = HostArray::Variants(rows, cols);
    const HostValue blank = HostValue::Text("");
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= cols; ++j) {
        HostValue cell = cells.AsArray().Get(i, j);
        const std::uint16_t t = cell.Type();
        out.Set(i, j, t >= varSmallint && t <= varObject ? cell : blank);
      }
    }
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dStripSheetNames(HostValue& result, const char* text) {
  ExportHandler(result, HandlerValue(), [&] {
    std::string t = ArgText(text);
    // Each pass removes one "!" together with its sheet qualifier: back to the
    // later of the last "," and the last "(" before it (those go too), or, when
    // there is neither, back to the start of the text.
    for (std::size_t bang = t.find('!'); bang != std::string::npos; bang = t.find('!')) {
      const std::string_view head = std::string_view(t).substr(0, bang);
      const std::int32_t cut = std::max(LastPos(",", head), LastPos("(", head));
      t = LeftOf(head, cut) + t.substr(bang + 1);
    }
    HostArray a(varVariant, {{0, 0}, {0, 0}});
    a.Set(0, 0, HostValue::Text(std::move(t)));
    result = HostValue::Array(std::move(a));
  });
}

}  // namespace quorbit

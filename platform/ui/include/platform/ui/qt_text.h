#pragma once
// The GUI-free code's texts (UTF-8) as the windows' strings (Qt).

#include <QString>

#include <string_view>

namespace platform::ui {

inline QString QStringOf(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace platform::ui

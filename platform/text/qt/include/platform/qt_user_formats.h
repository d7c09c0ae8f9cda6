// The user's formats from Qt: QLocale() at each use, so QLocale::setDefault
// changes them. A program or test that links platform_text_qt has them as
// its own formats (SetProgramUserFormats, user_formats.h) before main; the
// conversions here also take a QLocale of their own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QLocale>

#include "platform/number_text.h"
#include "platform/user_formats.h"

namespace platform {

// The number symbols of `locale`.
NumberSymbols SymbolsOf(const QLocale& locale);

// StandardText and ParseField (number_text.h) in `locale`.
std::string StandardText(double v, const QLocale& locale);
std::optional<double> ParseField(std::string_view text, const QLocale& locale);

// The formats of QLocale() (the default locale when used); one for the
// process.
const UserFormats& QtUserFormats();

}  // namespace platform

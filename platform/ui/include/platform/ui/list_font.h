#pragma once
// A font for lists and tables laid out in columns of characters: every
// character the list uses must have one advance width, whatever the desktop's
// fonts. Qt's fixed-pitch flag is not enough (some monospaced fonts do not set
// it), so the widths themselves are measured.

#include <QFont>
#include <QString>

namespace platform::ui {

// The characters column lists are made of: digits, signs, the point, the
// blank and the letters of their headers.
QString ListCharacters();

// True when every character of `characters` has the same advance width in `font`.
bool HasOneAdvanceWidth(const QFont& font, const QString& characters = ListCharacters());

// The first of the system's fixed font, "DejaVu Sans Mono", "Noto Sans Mono",
// "Liberation Mono" and the "Monospace" family in which every character of
// `characters` has one advance width; the system's fixed font when none has.
QFont MonospaceListFont(const QString& characters = ListCharacters());

}  // namespace platform::ui

/*
 * Picks a font in which every character a list shows has the same advance width, so its columns
 * line up. The system fixed font is used when it passes, else the first listed monospace family
 * that passes, else the system font anyway.
 */
#include "platform/ui/list_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace platform::ui {

QString ListCharacters() {
  QString characters = " 0123456789.,:;+-*%=()/";
  for (char c = 'a'; c <= 'z'; ++c) characters += QChar(c);
  for (char c = 'A'; c <= 'Z'; ++c) characters += QChar(c);
  return characters;
}

// An empty set passes. A first character with no positive width fails. Widths are compared exactly
// as qreal values.
bool HasOneAdvanceWidth(const QFont& font, const QString& characters) {
  const QFontMetricsF metrics(font);
  if (characters.isEmpty()) return true;
  const qreal width = metrics.horizontalAdvance(characters.front());
  if (width <= 0) return false;
  for (const QChar c : characters)
    if (metrics.horizontalAdvance(c) != width) return false;
  return true;
}

QFont MonospaceListFont(const QString& characters) {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (HasOneAdvanceWidth(system, characters)) return system;
  for (const char* family : {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Monospace"}) {
    QFont font = system;
    font.setFamilies(QStringList{QString::fromLatin1(family)});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (HasOneAdvanceWidth(font, characters)) return font;
  }
  return system;
}

}  // namespace platform::ui

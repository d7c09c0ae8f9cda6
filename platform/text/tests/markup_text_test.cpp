/*
 * Checks XmlText, HtmlText and JsonStringText against one table of inputs, and XmlName against a
 * table of names it must make valid. Each escaping row gives one input, the text expected from
 * both XML and HTML escaping, and the JSON string body. The rows cover multibyte UTF-8 kept whole,
 * markup characters, quotes, backslashes, control characters, and cut or overlong sequences.
 * Malformed bytes become the same replacement sequence in every format. SCOPED_TRACE labels each
 * failure with the input that caused it.
 */
#include "platform/markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// One escaping row: the input, the output expected from both XmlText and HtmlText, and the output
// expected from JsonStringText.
struct Case {
  const char* in;
  const char* xml;
  const char* json;
};

// UTF-8 passes through whole (never byte by byte); a stray byte becomes
// U+FFFD; markup and control characters are escaped per format.
TEST(MarkupText, EscapesPerFormat) {
  const Case cases[] = {
      {"Z\xC3\xBCrich", "Z\xC3\xBCrich", "Z\xC3\xBCrich"},
      {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a\\u0026b\\u003Cc\\u003Ed"},
      {"say \"hi\" 'x'", "say &quot;hi&quot; &apos;x&apos;", "say \\\"hi\\\" 'x'"},
      {"C:\\dir", "C:&#92;dir", "C:\\\\dir"},
      {"line1\r\nline2\tend", "line1&#13;&#10;line2&#9;end", "line1\\r\\nline2\\tend"},
      {"bell\x07"
       "esc\x1B",
       "bell\xEF\xBF\xBD"
       "esc\xEF\xBF\xBD",
       "bell\\u0007esc\\u001B"},
      {"stray \xFF byte", "stray \xEF\xBF\xBD byte", "stray \xEF\xBF\xBD byte"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"sep\xE2\x80\xA8", "sep\xE2\x80\xA8", "sep\\u2028"},
      {"\xF0\x9F\x90\x84 cow", "\xF0\x9F\x90\x84 cow", "\xF0\x9F\x90\x84 cow"},
      {"</script><script>alert(1)</script>", "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
       "\\u003C/script\\u003E\\u003Cscript\\u003Ealert(1)\\u003C/script\\u003E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(XmlText(c.in), c.xml);
    // HtmlText shares the XML column, so the two escapers must agree byte for byte on every row.
    EXPECT_EQ(HtmlText(c.in), c.xml);
    EXPECT_EQ(JsonStringText(c.in), c.json);
  }
  EXPECT_EQ(JsonStringText(std::string("nul\0x", 5)), "nul\\u0000x");
}

TEST(MarkupText, NamesAreMadeValid) {
  // A leading digit or hyphen gets a "_" prefix, as does a name starting "xml". An empty name
  // becomes "_", and each markup character or colon becomes "_".
  const std::pair<const char*, const char*> cases[] = {
      {"Site", "Site"},
      {"Site name", "Site_name"},
      {"2009", "_2009"},
      {"", "_"},
      {"a<b>&\"c", "a_b___c"},
      {"-x", "_-x"},
      {"Z\xC3\xBCrich", "Z\xC3\xBCrich"},
      {"xmlData", "_xmlData"},
      {"ns:tag", "ns_tag"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
      {"n.o-2_", "n.o-2_"},
  };
  // Streaming `in` names the failing input in the message.
  for (const auto& [in, name] : cases) EXPECT_EQ(XmlName(in), name) << in;
}

}  // namespace
}  // namespace platform

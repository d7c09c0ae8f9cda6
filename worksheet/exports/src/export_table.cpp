/*
 * Turns the line-oriented text of the table into an ExportTable, checking it as it goes.
 * Parser::Run cuts the text into lines and Line dispatches each on its first word. A family,
 * export or entry line first calls FinishExport on the open export, and about, failure, flags, arg
 * and opt lines fill the export held in current_. FinishExport checks the finished export against
 * its result kind and appends it, so checks that need the whole export run only when it closes.
 * Every error is thrown as an ExportTableError carrying "file:line: ".
 */
#include "quorbit/export_table.h"

#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <locale>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace quorbit::exports {

namespace {

// One entry per Kind (12 in all); ParseKind reads it from word to kind and KindWord from kind to
// word, both by linear search.
constexpr std::array<std::pair<std::string_view, Kind>, 12> kKindWords = {{
    {"void", Kind::Void},
    {"host", Kind::Host},
    {"host_copy", Kind::HostCopy},
    {"host_out", Kind::HostOut},
    {"double", Kind::Double},
    {"double_ref", Kind::DoubleRef},
    {"int32", Kind::Int32},
    {"int32_ref", Kind::Int32Ref},
    {"int16", Kind::Int16},
    {"uint8", Kind::Uint8},
    {"text", Kind::Text},
    {"pointer", Kind::Pointer},
}};

// Only these five kinds may be results; the reference, by-value host, output, uint8, text and
// pointer kinds appear only as arguments.
bool IsResultKind(Kind k) {
  return k == Kind::Void || k == Kind::Host || k == Kind::Double || k == Kind::Int32 || k == Kind::Int16;
}

// The first character must be a letter or '_', the rest letters, digits or '_'; "_x1" passes, "1x"
// and "" fail. The unsigned char casts keep bytes above 127 from reaching isalpha as negative
// values.
bool IsIdentifier(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Stripping '\r' as well lets a file with CRLF line ends parse like one with bare '\n'; the '\n'
// itself is already removed by Run.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word; `rest` keeps the remainder, trimmed.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  // "  dMean -> double" gives "dMean" and leaves rest "-> double". An empty rest gives an empty
  // word, which the callers reject as a name, kind or "->".
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  const std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// The classic locale keeps '.' as the decimal point whatever the global locale is. The whole text
// must be consumed and the value finite, so "12x" fails at peek and "1e400" fails as it overflows.
bool ParseNumber(std::string_view s, double& value) {
  if (s.empty()) return false;
  std::string copy(s);
  std::istringstream in(copy);
  in.imbue(std::locale::classic());
  in >> value;
  return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
}

class Parser {
 public:
  Parser(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {}

  // The "<=" bound also reads a last line that has no '\n'. For "a\n" the lines are "a" and then
  // "" (skipped), and the loop stops at start 3. line_ is raised before Line runs, so messages
  // number lines from 1.
  ExportTable Run() {
    std::size_t start = 0;
    while (start <= text_.size()) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++line_;
      Line(text_.substr(start, end - start));
      start = end + 1;
    }
    FinishExport();
    return std::move(table_);
  }

 private:
  // Fail reports the line being read. FailAt is for FinishExport, which runs at the next family or
  // export line or at the end of the text, so it reports the export's own start line instead.
  [[noreturn]] void Fail(const std::string& message) const {
    throw ExportTableError(std::string(fileName_) + ":" + std::to_string(line_) + ": " + message);
  }
  [[noreturn]] void FailAt(int line, const std::string& message) const {
    throw ExportTableError(std::string(fileName_) + ":" + std::to_string(line) + ": " + message);
  }

  // Unknown words, the empty word among them, throw; Fail is noreturn, so no value is needed after
  // the loop.
  Kind ParseKind(std::string_view word) const {
    for (const auto& [w, k] : kKindWords)
      if (w == word) return k;
    Fail("unknown kind \"" + std::string(word) + "\"");
  }

  void Line(std::string_view raw) {
    std::string_view rest = Trim(raw);
    // A '#' starts a comment only as a line's first non-blank character; anywhere else it is part
    // of the text.
    if (rest.empty() || rest.front() == '#') return;
    const std::string_view keyword = NextWord(rest);
    if (keyword == "family") return FamilyLine(rest);
    if (keyword == "export" || keyword == "entry") return ExportLine(rest, keyword == "entry");
    // family, export and entry are accepted anywhere; every other keyword needs an open export.
    if (!current_) Fail("\"" + std::string(keyword) + "\" outside an export");
    if (keyword == "about") return About(rest);
    if (keyword == "failure") return FailureLine(rest);
    if (keyword == "flags") return Flags(rest);
    if (keyword == "arg" || keyword == "opt") return ArgumentLine(rest, keyword == "opt");
    Fail("unknown keyword \"" + std::string(keyword) + "\"");
  }

  void FamilyLine(std::string_view rest) {
    // The open export is finished first, so it keeps the family it was declared under. The words
    // after the name are the headers, and there may be none.
    FinishExport();
    Family family;
    family.name = NextWord(rest);
    if (!IsIdentifier(family.name)) Fail("a family is named by its worksheet folder");
    for (const Family& f : table_.families)
      if (f.name == family.name) Fail("family " + family.name + " opened twice");
    while (!rest.empty()) family.headers.emplace_back(NextWord(rest));
    table_.families.push_back(std::move(family));
  }

  void ExportLine(std::string_view rest, bool hostInterface) {
    FinishExport();
    if (table_.families.empty()) Fail("an export before the first family line");
    Export e;
    e.line = line_;
    e.hostInterface = hostInterface;
    // An export belongs to the most recent family line.
    e.family = table_.families.back().name;
    e.name = NextWord(rest);
    if (!IsIdentifier(e.name)) Fail("\"" + e.name + "\" is not a C name");
    // names_ spans the whole table, so a name repeated in another family is rejected as well.
    if (!names_.insert(e.name).second) Fail(e.name + " is in the table twice");
    if (NextWord(rest) != "->") Fail("expected \"" + e.name + " -> <result kind>\"");
    e.result = ParseKind(NextWord(rest));
    if (!IsResultKind(e.result)) Fail("a result is void, host, double, int32 or int16");
    if (!rest.empty()) Fail("unexpected text after the result kind");
    current_ = std::move(e);
    // Reset for each export; FinishExport reads it to tell a missing failure line from one that
    // was given.
    sawFailure_ = false;
  }

  void About(std::string_view rest) {
    if (rest.empty()) Fail("an empty about line");
    if (!current_->about.empty()) Fail("a second about line for " + current_->name);
    current_->about = rest;
  }

  void Flags(std::string_view rest) {
    // Several flags lines add up, a repeated flag changes nothing, and an empty flags line sets
    // nothing.
    while (!rest.empty()) {
      const std::string_view flag = NextWord(rest);
      if (flag == "volatile")
        current_->isVolatile = true;
      else if (flag == "procedure")
        current_->procedure = true;
      else if (flag == "writes")
        current_->writesFiles = true;
      else if (flag == "recalculates")
        current_->recalculates = true;
      else
        Fail("unknown flag \"" + std::string(flag) + "\" (volatile, procedure, writes, recalculates)");
    }
  }

  void ArgumentLine(std::string_view rest, bool optional) {
    Argument a;
    a.optional = optional;
    a.name = NextWord(rest);
    if (!IsIdentifier(a.name)) Fail("\"" + a.name + "\" is not an argument name");
    for (const Argument& other : current_->arguments)
      if (other.name == a.name) Fail("argument " + a.name + " twice");
    a.kind = ParseKind(NextWord(rest));
    if (a.kind == Kind::Void) Fail("an argument cannot be void");
    // hostInterface was fixed on the export line, so it is known here; FinishExport repeats the
    // pointer check.
    if (a.kind == Kind::Pointer && !current_->hostInterface) Fail("pointer arguments belong to host-interface entries");
    a.about = rest;
    if (a.about.empty()) Fail("argument " + a.name + " needs a description");
    // Arguments keep the order of their lines.
    current_->arguments.push_back(std::move(a));
  }

  void FailureLine(std::string_view rest) {
    if (sawFailure_) Fail("a second failure line for " + current_->name);
    sawFailure_ = true;
    Failure& f = current_->failure;
    // written keeps the value exactly as the table spells it.
    f.written = rest;
    if (rest == "none") {
      f.form = Failure::Form::None;
    } else if (rest == "nan") {
      f.form = Failure::Form::NotANumber;
    } else if (rest == "empty") {
      f.form = Failure::Form::Empty;
    } else if (rest.starts_with("arg:")) {
      f.form = Failure::Form::Argument;
      // The name is not looked up here, because arg lines may follow the failure line;
      // FinishExport resolves it.
      f.text = rest.substr(4);
    } else if (rest.starts_with("[\"") && rest.ends_with("\"]") && rest.size() >= 4) {
      f.form = Failure::Form::TextArray;
      f.text = rest.substr(2, rest.size() - 4);
      if (f.text.find('"') != std::string::npos) Fail("a failure text cannot hold a double quote");
    } else if (rest.starts_with("\"") && rest.ends_with("\"") && rest.size() >= 2) {
      f.form = Failure::Form::Text;
      f.text = rest.substr(1, rest.size() - 2);
      if (f.text.find('"') != std::string::npos) Fail("a failure text cannot hold a double quote");
    } else if (rest.starts_with("[") && rest.ends_with("]")) {
      f.form = Failure::Form::NumberArray;
      if (!ParseNumber(rest.substr(1, rest.size() - 2), f.number)) Fail("expected [<number>]");
    } else {
      f.form = Failure::Form::Number;
      if (!ParseNumber(rest, f.number)) Fail("unknown failure value \"" + std::string(rest) + "\"");
    }
  }

  // Checks the finished export against its result kind and stores it.
  void FinishExport() {
    // A no-op when nothing is open, as at the first family line or for an empty text.
    if (!current_) return;
    Export& e = *current_;
    if (e.about.empty()) FailAt(e.line, e.name + " has no about line");
    const Failure& f = e.failure;
    using Form = Failure::Form;
    if (e.hostInterface) {
      if (sawFailure_ || e.isVolatile || e.procedure || e.writesFiles || e.recalculates)
        FailAt(e.line, e.name + ": a host-interface entry has no failure value and no flags");
    } else {
      if (!sawFailure_) FailAt(e.line, e.name + " has no failure line");
      if (e.writesFiles && e.procedure)
        FailAt(e.line, e.name + ": writes marks a worksheet function (a procedure writes what the user asked)");
      if (e.recalculates && !e.procedure) FailAt(e.line, e.name + ": only a procedure of the menu recalculates");
      for (const Argument& a : e.arguments)
        if (a.kind == Kind::Pointer) FailAt(e.line, e.name + ": pointer arguments belong to host-interface entries");
      // For the Argument form, a double result accepts a double or double_ref argument, and a host
      // result accepts a host or host_copy argument; any other pairing fails.
      const bool scalar = e.result == Kind::Double || e.result == Kind::Int32 || e.result == Kind::Int16;
      switch (f.form) {
        case Form::None:
          if (e.result != Kind::Void) FailAt(e.line, e.name + ": only an export without a result fails with none");
          break;
        case Form::NotANumber:
          if (e.result != Kind::Double) FailAt(e.line, e.name + ": nan is a failure value of double results");
          break;
        case Form::Number:
          if (e.result == Kind::Void) FailAt(e.line, e.name + ": an export without a result fails with none");
          if ((e.result == Kind::Int32 || e.result == Kind::Int16) && f.number != std::trunc(f.number))
            FailAt(e.line, e.name + ": an integer result fails with a whole number");
          // Bounds are by magnitude: 999997 fits int32 but fails for int16, since it is above
          // 32767, and -2147483648 is rejected for int32.
          if (e.result == Kind::Int32 && std::fabs(f.number) > 2147483647.0)
            FailAt(e.line, e.name + ": the failure value does not fit a 32-bit integer");
          if (e.result == Kind::Int16 && std::fabs(f.number) > 32767.0)
            FailAt(e.line, e.name + ": the failure value does not fit a 16-bit integer");
          break;
        case Form::NumberArray:
        case Form::TextArray:
        case Form::Text:
        case Form::Empty:
          if (e.result != Kind::Host) FailAt(e.line, e.name + ": arrays and empty are failure values of host results");
          break;
        case Form::Argument: {
          const Argument* a = nullptr;
          // Argument names are unique within an export, so at most one matches.
          for (const Argument& x : e.arguments)
            if (x.name == f.text) a = &x;
          if (!a) FailAt(e.line, e.name + ": no argument " + f.text + " to fail with");
          const bool number = a->kind == Kind::Double || a->kind == Kind::DoubleRef;
          const bool host = a->kind == Kind::Host || a->kind == Kind::HostCopy;
          if (!((scalar && number && e.result == Kind::Double) || (e.result == Kind::Host && host)))
            FailAt(e.line, e.name + ": argument " + f.text + " does not fit the result");
          break;
        }
      }
    }
    table_.exports.push_back(std::move(e));
    // Moving from current_ leaves the optional engaged, so reset is needed to make the next
    // FinishExport a no-op.
    current_.reset();
  }

  std::string_view text_;
  std::string_view fileName_;
  int line_ = 0;
  ExportTable table_;
  std::optional<Export> current_;
  bool sawFailure_ = false;
  std::set<std::string, std::less<>> names_;
};

}  // namespace

// "?" is returned for a value that has no entry, such as one cast from an out-of-range number.
std::string_view KindWord(Kind kind) {
  for (const auto& [w, k] : kKindWords)
    if (k == kind) return w;
  return "?";
}

// Linear search by name; parsing keeps names unique, so a hit is the only match. The pointer stays
// valid only while exports is not modified.
const Export* ExportTable::Find(std::string_view name) const {
  for (const Export& e : exports)
    if (e.name == name) return &e;
  return nullptr;
}

ExportTable ParseExportTable(std::string_view text, std::string_view fileName) { return Parser(text, fileName).Run(); }

ExportTable ReadExportTable(const std::string& path) {
  // Binary mode hands '\r' through unchanged for Trim to strip. The whole file is read into
  // memory, and the path also names the file in parse errors.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ExportTableError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseExportTable(text.str(), path);
}

}  // namespace quorbit::exports

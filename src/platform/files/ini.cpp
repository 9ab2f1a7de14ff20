/*
 * Reads and edits INI text in place. parse records each line's offsets into the original text, and
 * findKey locates a key and the spot where a new key goes. iniWithValue then splices the value, a
 * key line or a new section into otherwise unchanged text, using the file's own line ending. Names
 * compare trimmed and upper-cased, and iniRead gives "" for a missing file.
 */
#include "platform/files/ini.h"

#include <cerrno>
#include <vector>

#include "platform/files/lockedfile.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/text.h"

namespace kirav::files {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool sameName(std::string_view a, std::string_view b) {
  return text::upper(trimmed(a)) == text::upper(trimmed(b));
}

// One line of the file: [begin, end) its text, [end, next) its line end.
struct Line {
  size_t begin = 0, end = 0, next = 0;
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view name;   // section or key as spelled
  size_t valueBegin = 0;   // for a key: just after '='
};

std::vector<Line> parse(std::string_view content) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < content.size()) {
    // A lone "\r", a lone "\n" or "\r\n" ends a line, and next skips the whole ending: in "a\r\nb"
    // the first line has end 1 and next 3.
    size_t end = content.find_first_of("\r\n", pos);
    size_t next;
    if (end == std::string_view::npos) {
      end = next = content.size();
    } else {
      next = end + 1;
      if (content[end] == '\r' && next < content.size() && content[next] == '\n') ++next;
    }
    Line line;
    line.begin = pos;
    line.end = end;
    line.next = next;
    const std::string_view body = trimmed(content.substr(pos, end - pos));
    if (!body.empty() && body.front() == '[') {
      const size_t close = body.find(']');
      line.kind = Line::Section;
      // An unclosed bracket takes the rest of the line, so "[main" gives "main"; text after ']' is
      // ignored.
      line.name = trimmed(body.substr(1, close == std::string_view::npos ? body.size() - 1 : close - 1));
    } else if (!body.empty() && body.front() != ';' && body.front() != '#') {
      // Searched in the untrimmed line so valueBegin is an offset into content; comment lines and
      // lines without '=' stay Other.
      const size_t eq = content.substr(pos, end - pos).find('=');
      if (eq != std::string_view::npos) {
        line.kind = Line::Key;
        line.name = trimmed(content.substr(pos, eq));
        line.valueBegin = pos + eq + 1;
      }
    }
    lines.push_back(line);
    pos = next;
  }
  return lines;
}

// Index of the key's line, or -1. *sectionEnd gets the last non-blank line of the first
// section of that name (its header when it has none), after which a new key goes; -1 when no
// section has that name. Keys before the first header belong to the section "".
int findKey(const std::vector<Line>& lines, std::string_view content, std::string_view section,
            std::string_view key, int* sectionEnd) {
  bool in = section.empty();
  bool inFirst = false;
  *sectionEnd = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.kind == Line::Section) {
      // A repeated section is still searched for the key, but sectionEnd stays in the first one,
      // so new keys go there.
      inFirst = false;
      in = sameName(l.name, section);
      if (in && *sectionEnd < 0) {
        inFirst = true;
        *sectionEnd = int(i);
      }
      continue;
    }
    if (!in) continue;
    if (inFirst && !trimmed(content.substr(l.begin, l.end - l.begin)).empty()) *sectionEnd = int(i);
    if (l.kind == Line::Key && sameName(l.name, key)) return int(i);
  }
  return -1;
}

std::string_view lineEnd(std::string_view content) {
  const size_t lf = content.find('\n');
  // With no '\n' at all, a '\r' means CR endings; otherwise CRLF is used, which empty content also
  // gets.
  if (lf == std::string_view::npos) return content.find('\r') != std::string_view::npos ? "\r" : "\r\n";
  return lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
}

void refuseLineBreaks(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value) {
  const auto breaks = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  // A '=' in the key or a ']' in the section would split differently when read back; blank keys
  // and blank sections are refused too.
  if (breaks(section) || breaks(key) || breaks(value) || key.find('=') != std::string::npos ||
      section.find(']') != std::string::npos || trimmed(key).empty() || trimmed(section).empty())
    throw Error(path, "write", 0, "Odeljak, ključ ili vrednost INI fajla bi napravili druge redove");
}

}  // namespace

std::string iniValue(const std::string& content, const std::string& section,
                     const std::string& key) {
  const auto lines = parse(content);
  int sectionEnd;
  const int i = findKey(lines, content, section, key, &sectionEnd);
  if (i < 0) return {};
  std::string_view v = trimmed(std::string_view(content).substr(
      lines[size_t(i)].valueBegin, lines[size_t(i)].end - lines[size_t(i)].valueBegin));
  // One pair of matching quotes is removed: 'a b' reads as a b, while 'a stays as it is.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string iniWithValue(const std::string& content, const std::string& section,
                         const std::string& key, const std::string& value) {
  const auto lines = parse(content);
  const std::string eol(lineEnd(content));
  int sectionEnd;
  const int i = findKey(lines, content, section, key, &sectionEnd);
  if (i >= 0) {
    const Line& l = lines[size_t(i)];
    // Only the text after '=' is replaced, which keeps the key's spelling, its spacing and the
    // line end: "k = 1" set to 2 becomes "k =2".
    return content.substr(0, l.valueBegin) + value + content.substr(l.end);
  }
  const std::string keyLine = key + "=" + value;
  if (sectionEnd >= 0) {
    const Line& l = lines[size_t(sectionEnd)];
    // The section's last line can be the file's final line with no ending; one is added before the
    // new key line.
    const bool hasEnd = l.next > l.end;
    return content.substr(0, l.next) + (hasEnd ? "" : eol) + keyLine + eol + content.substr(l.next);
  }
  std::string out = content;
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += eol;
  // A non-blank last line gets a blank line before the new section: "[a]\nx=1" plus section b with
  // key y=2 gives "[a]\nx=1\n\n[b]\ny=2\n".
  if (!out.empty() && !lines.empty() &&
      !trimmed(std::string_view(content).substr(lines.back().begin,
                                                lines.back().end - lines.back().begin)).empty())
    out += eol;
  return out + "[" + section + "]" + eol + keyLine + eol;
}

std::string iniRead(const std::string& path, const std::string& section, const std::string& key) {
  std::string content;
  if (!sys::readFile(path, &content)) {
    if (errno == ENOENT) return {};
    throw Error(path, "read", errno, "Fajl podešavanja se ne može pročitati");
  }
  return iniValue(content, section, key);
}

void iniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
  // Checked before updateLocked is called, so refused input never reaches the file.
  refuseLineBreaks(path, section, key, value);
  updateLocked(path, [&](const std::string& current) {
    return std::optional<std::string>(iniWithValue(current, section, key, value));
  });
}

}  // namespace kirav::files

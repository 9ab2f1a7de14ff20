#pragma once
// INI files, read and written as bytes (code page 1250 survives). Sections and keys are matched
// without regard to case; "key=value" lines, ';' and '#' start comments; a value loses the
// blanks around it and one pair of enclosing quotes. A write changes only the key's line (or
// adds one): every other byte of the file stays, including comments, odd case, backslashes and
// the file's line ends (CR LF stays CR LF; a new file gets CR LF).
#include <string>

namespace kirav::files {

// The key's value; "" when the file, the section or the key is missing. Throws kirav::Error
// when the file exists but cannot be read.
std::string iniRead(const std::string& path, const std::string& section, const std::string& key);

// Stores the key: its line keeps the file's spelling of the key; a new key goes at the end of
// its section; a missing section is added at the end of the file and a missing file is made.
// Written under a lock after reading the file again, replaced atomically. Throws kirav::Error
// when it cannot be written, or when a section, key or value holds a line break (or the key an
// '=', the section a ']'), which would make other keys.
void iniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value);

// The same on a file's content, for tests and for the writer.
std::string iniValue(const std::string& content, const std::string& section,
                     const std::string& key);
std::string iniWithValue(const std::string& content, const std::string& section,
                         const std::string& key, const std::string& value);

}  // namespace kirav::files

#pragma once
// xBase text rules on CP1250 bytes: trimming, emptiness, upper case with Serbian letters, and
// the two comparisons. "=" of xBase (EXACT OFF) compares only as far as the right-hand text
// goes, so an empty right side matches everything: use it only where that is meant. Codes are
// always compared exactly over their full width.
#include <string>
#include <string_view>

namespace kirav::text {

std::string_view rtrim(std::string_view s);  // trailing blanks (and NULs of foreign padding)
std::string_view ltrim(std::string_view s);
std::string_view alltrim(std::string_view s);
// EMPTY(): only blanks, tabs, CR and LF.
bool isEmpty(std::string_view s);
// UPPER() / LOWER() over CP1250 bytes, Serbian (and other Latin) letters included.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// Pads with blanks or cuts to exactly width bytes.
std::string padRight(std::string_view s, size_t width);
std::string padLeft(std::string_view s, size_t width);

// xBase "=" with EXACT OFF: true when right is empty or left starts with all of right.
bool xbaseEquals(std::string_view left, std::string_view right);
// "==": same length, same bytes.
inline bool exactEquals(std::string_view a, std::string_view b) { return a == b; }

}  // namespace kirav::text

#pragma once
// Windows code pages 1250 (all table text) and 1251 (the Cyrillic contract), byte for byte.
// Each of the 256 bytes has exactly one character and back, so a foreign file's bytes survive
// a read and a write unchanged (iconv refuses the bytes a page leaves undefined).
#include <string>
#include <string_view>

namespace kirav::cp {

enum class CodePage { Cp1250, Cp1251 };

char16_t toUnicode(unsigned char byte, CodePage page = CodePage::Cp1250);
// The byte for ch, or -1 when the code page has no such character.
int fromUnicode(char16_t ch, CodePage page = CodePage::Cp1250);

std::u16string decode(std::string_view bytes, CodePage page = CodePage::Cp1250);
// Encodes text; a character the page lacks becomes `replacement` and the result is false.
bool encode(std::u16string_view text, std::string* out, CodePage page = CodePage::Cp1250,
            char replacement = '?');

}  // namespace kirav::cp

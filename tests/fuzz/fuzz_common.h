#pragma once
// What the fuzz targets share: a private scratch folder, the small store their seeds come
// from, and the bound on how many entries a file of a given size can hold.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kirav::fuzz {

// A folder of this process (in /dev/shm when there is one), erased at exit.
const std::string& scratch();
std::string scratchFile(const std::string& name);

void writeFile(const std::string& path, const uint8_t* data, size_t size);
std::string readFile(const std::string& path);

// KARTON, FINANS and DOSIJE with their index files, filled with a few dozen children, their
// account rows and notes: the same bytes (but the header dates) on every call.
void makeSmallStore(const std::string& folder);

// More entries than an index file of this size can hold: navigation that goes on past it is
// going round in circles.
uint64_t entryBound(size_t indexBytes);

// Reports a finding that is not a sanitizer's: an endless walk or navigation.
[[noreturn]] void finding(const char* what);

}  // namespace kirav::fuzz

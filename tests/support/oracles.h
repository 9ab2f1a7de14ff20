#pragma once
// The independent readers of our files (python3-dbf, python3-dbfread, dbf_dump, index_dump)
// wrapped for tests: each returns "" when the reader accepts the files, else what it found.
#include <string>
#include <string_view>

namespace kirav::test {

// python3-dbf's strict open: header, descriptors and file length must agree; the record count
// must be `records` (or anything when records < 0).
std::string strictOpen(const std::string& dbf, long records = -1);

// The store in `dir` as formats.md's oracle script checks it, more strictly: the four tables
// open in python3-dbf and dbf_dump, DOSIJE's memo texts read through dbfread, and each of the
// four index files, walked by index_dump, holds exactly the (key, record) pairs of its table
// (deleted records included) in byte order.
std::string checkStore(const std::string& dir);

// Bytes in lower-case hexadecimal, as the readers' scripts print them with bytes.hex().
std::string hex(std::string_view bytes);

}  // namespace kirav::test

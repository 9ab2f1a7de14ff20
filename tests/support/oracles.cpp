/*
 * Checks files written by the engine against readers outside it, run as child processes: Python
 * scripts, dbf_dump and index_dump. Each check returns an empty string when the readers agree,
 * else a message naming the file. checkStore drives the rest: strictOpen and dbf_dump for each
 * table, a dbfread pass over the memo texts, then checkIndex for each index. checkIndex compares
 * the keys the embedded script computes from the raw records with the pairs index_dump lists.
 */
#include "oracles.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "process.h"

namespace kirav::test {

namespace {

// Keys of every record for "FIELD+FIELD" expressions, read from the DBF bytes by a few lines of
// Python that share nothing with our engine: "<expression> <key hex> <recno>" per line.
const char* kKeys = R"(
import struct, sys
d = open(sys.argv[1], 'rb').read()
n, hl, rl = struct.unpack('<IHH', d[4:12])
fields, off, p = {}, 1, 32
while d[p] != 0x0D:
    name = d[p:p+11].split(b'\0')[0].decode()
    w = d[p+16] + (256 * d[p+17] if d[p+11:p+12] == b'C' else 0)
    fields[name] = (off, w); off += w; p += 32
for expr in sys.argv[2:]:
    for r in range(n):
        rec = d[hl + r*rl: hl + (r+1)*rl]
        key = b''.join(rec[fields[f][0]:fields[f][0] + fields[f][1]] for f in expr.split('+'))
        print(expr, key.hex(), r + 1)
)";

}  // namespace

// Two digits per byte, high nibble first: byte 0x4A gives "4a", the same spelling as the script's
// key.hex().
std::string hex(std::string_view s) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned char c : s) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}

namespace {

// Builds the expected (hex key, record) pairs from the script's output and the actual pairs from
// index_dump's listing, then compares them. A failing reader's stderr is returned as the message.
std::string checkIndex(const std::string& dir, const std::string& table, const std::string& index,
                       const std::string& expression, size_t keyLength) {
  RunResult keys = python(kKeys, {dir + "/" + table, expression});
  if (keys.status != 0) return table + ": " + keys.err;
  std::vector<std::pair<std::string, long>> want;
  std::istringstream in(keys.out);
  std::string expr, key;
  long recno;
  while (in >> expr >> key >> recno) want.emplace_back(key, recno);
  RunResult dump = run({"index_dump", "--type=char", dir + "/" + index, "ALL"});
  if (dump.status != 0) return index + ": " + dump.err;
  std::vector<std::pair<std::string, long>> got;
  std::istringstream lines(dump.out);
  std::string line;
  while (std::getline(lines, line)) {
    // Each dump line must hold the key of keyLength bytes, one separator character, then the
    // record number.
    if (line.size() < keyLength + 2) return index + ": short line \"" + line + "\"";
    got.emplace_back(hex(line.substr(0, keyLength)), std::stol(line.substr(keyLength + 1)));
  }
  // Lower-case hex of equal-length keys sorts exactly like the raw bytes, so this enforces byte
  // order on the index walk.
  for (size_t i = 1; i < got.size(); ++i)
    if (got[i].first < got[i - 1].first) return index + ": keys out of order at line " + std::to_string(i + 1);
  // Both lists are sorted, so only their contents are compared, not their order. If the index has
  // 3 pairs and the table 2 records, the message reads "3 entries differ from the 2 records".
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  if (got != want)
    return index + ": " + std::to_string(got.size()) + " entries differ from the " +
           std::to_string(want.size()) + " records of " + table;
  return {};
}

}  // namespace

std::string strictOpen(const std::string& dbf, long records) {
  RunResult r = python("import dbf,sys; t=dbf.Table(sys.argv[1]); t.open(); print(len(t)); t.close()", {dbf});
  if (r.status != 0) return dbf + ": " + r.err;
  // Python's print adds a newline, so 5 records come back as "5\n".
  if (records >= 0 && r.out != std::to_string(records) + "\n") return dbf + ": " + r.out + " records";
  return {};
}

std::string checkStore(const std::string& dir) {
  for (const char* t : {"KARTON", "FINANS", "DOSIJE", "SISTEM"}) {
    std::string path = dir + "/" + t + ".DBF";
    // The first table that fails stops the check.
    if (std::string e = strictOpen(path); !e.empty()) return e;
    RunResult info = run({"dbf_dump", "--info", path});
    if (info.status != 0) return path + ": " + info.err;
  }
  RunResult memos = python("import dbfread,sys; [r['NOTES'] for r in dbfread.DBF(sys.argv[1], encoding='cp1250')]",
                           {dir + "/DOSIJE.DBF"});
  if (memos.status != 0) return "DOSIJE.DBT: " + memos.err;
  struct Index {
    const char *table, *file, *expression;
    size_t keyLength;
  } indexes[] = {{"KARTON.DBF", "K_IME.NTX", "IME", 30},
                 {"KARTON.DBF", "K_GRUPA.NTX", "VRSTA+GRUPA", 3},
                 {"KARTON.DBF", "K_UPIS.NTX", "DAT_UPIS", 8},
                 {"FINANS.DBF", "F_VEZA.NTX", "VEZA", 36}};
  for (const Index& i : indexes)
    if (std::string e = checkIndex(dir, i.table, i.file, i.expression, i.keyLength); !e.empty()) return e;
  return {};
}

}  // namespace kirav::test

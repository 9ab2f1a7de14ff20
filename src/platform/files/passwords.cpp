/*
 * Reads, parses, writes and checks the operator password file. parsePasswords and formatPasswords
 * convert between text and an ordered level-to-hash map. storePasswordHash edits that map through
 * updateLocked, on the bytes read under the lock. hashPassword and verifyPassword call libsodium
 * after initSodium, with the password bytes held in a Secret.
 */
#include "platform/files/passwords.h"

#include <sodium.h>

#include <cerrno>

#include "platform/files/location.h"
#include "platform/files/lockedfile.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::files {
namespace {

const char kHeader[] = "# KIRAV: operator password hashes (Argon2id), one line per level\n";
const char kPrefix[] = "$argon2id$";

void initSodium() {
  // The static runs sodium_init once per process; a failed result is kept, so every later call
  // throws again.
  static const int ready = sodium_init();
  if (ready < 0) throw Error("", "start", 0, "Biblioteka za šifre se ne može pokrenuti");
}

// The password's bytes, wiped when done.
class Secret {
 public:
  explicit Secret(const QString& password)
      : bytes_(password.normalized(QString::NormalizationForm_C).toUtf8()) {}
  // Runs on every exit, including a throw from crypto_pwhash_str.
  ~Secret() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  const char* data() const { return bytes_.constData(); }
  unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

 private:
  QByteArray bytes_;
};

}  // namespace

std::string passwordFilePath() {
  const QString root = dataLocation().dataRoot;
  if (root.isEmpty()) throw Error("KIRAV.PWD", "open", 0, "Folder podataka nije zadat");
  return (root + QStringLiteral("/KIRAV.PWD")).toStdString();
}

std::optional<PasswordHashes> parsePasswords(const std::string& content) {
  PasswordHashes hashes;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    // Drops CR so that CR LF files parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    const size_t eq = line.find('=');
    // The level is one to three digits before the first '='. "12=$argon2id$..." passes, while
    // "1234=...", "a1=..." or "=..." makes the whole content unparsable.
    if (eq == 0 || eq == std::string::npos || eq > 3 ||
        line.find_first_not_of("0123456789") != eq)
      return std::nullopt;
    const std::string hash = line.substr(eq + 1);
    // The hash must fit crypto_pwhash_STRBYTES with its terminator and must hold no blank or CR.
    if (hash.rfind(kPrefix, 0) != 0 || hash.size() >= crypto_pwhash_STRBYTES ||
        hash.find_first_of(" \t\r") != std::string::npos)
      return std::nullopt;
    if (!hashes.emplace(std::stoi(line.substr(0, eq)), hash).second) return std::nullopt;
  }
  return hashes;
}

std::string formatPasswords(const PasswordHashes& hashes) {
  std::string out = kHeader;
  // Levels come out in ascending order, and comments of the old content are replaced by the
  // header.
  for (const auto& [level, hash] : hashes) out += std::to_string(level) + "=" + hash + "\n";
  return out;
}

PasswordHashes readPasswords(const std::string& path) {
  std::string content;
  if (!sys::readFile(path, &content)) {
    if (errno == ENOENT) return {};
    throw Error(path, "read", errno, "Fajl šifara se ne može pročitati");
  }
  auto hashes = parsePasswords(content);
  if (!hashes) throw Error(path, "parse", 0, "Fajl šifara je oštećen");
  return *hashes;
}

std::string storePasswordHash(const std::string& path, int level, const std::string& hash) {
  std::string stored = hash;
  updateLocked(path, [&](const std::string& current) -> std::optional<std::string> {
    auto hashes = parsePasswords(current);
    if (!hashes) throw Error(path, "parse", 0, "Fajl šifara je oštećen");
    if (const auto it = hashes->find(level); it != hashes->end()) {
      // A level already set wins: its hash is returned, and nullopt leaves the file as it was.
      stored = it->second;
      return std::nullopt;
    }
    (*hashes)[level] = hash;
    return formatPasswords(*hashes);
  });
  return stored;
}

std::string hashPassword(const QString& password) {
  initSodium();
  const Secret secret(password);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw Error("", "hash", ENOMEM, "Šifra se ne može izračunati");
  return out;
}

bool verifyPassword(const std::string& hash, const QString& password) {
  initSodium();
  const Secret secret(password);
  return crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

}  // namespace kirav::files

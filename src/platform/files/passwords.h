#pragma once
// The operator passwords: one file in the data root, shared by all workstations, holding only
// Argon2id hashes (libsodium crypto_pwhash_str), one line "<level>=<hash>" per level that has
// a password. Its protection is the data folder's group and mode. A file that exists but
// cannot be read or parsed is an error, never "no password set".
#include <QString>
#include <map>
#include <optional>
#include <string>

namespace kirav::files {

using PasswordHashes = std::map<int, std::string>;

// The passwords file of the data root. Throws kirav::Error when no data root is set.
std::string passwordFilePath();

// The hashes of a file's content; nullopt when a line is neither blank, a '#' comment nor
// "<level>=$argon2id$...", or a level appears twice.
std::optional<PasswordHashes> parsePasswords(const std::string& content);
std::string formatPasswords(const PasswordHashes& hashes);

// The hashes stored in path; none when the file does not exist. Throws kirav::Error when it
// exists but cannot be read or parsed.
PasswordHashes readPasswords(const std::string& path);

// Stores hash for level unless the level got a password meanwhile (the file is read again
// under its lock and replaced atomically). Returns the hash the level has now: ours, or the one
// another workstation stored first. Throws kirav::Error as readPasswords, or when it cannot
// write.
std::string storePasswordHash(const std::string& path, int level, const std::string& hash);

// Argon2id hash of the password (NFC, UTF-8) in libsodium's string form, and its check.
std::string hashPassword(const QString& password);
bool verifyPassword(const std::string& hash, const QString& password);

}  // namespace kirav::files

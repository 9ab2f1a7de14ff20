/*
 * C__SIFRA reads the stored hashes once and then takes one of two paths. A level that has a hash
 * is checked by checkPassword. A level without one is set by setPassword, after an existing
 * level-1 password has been passed when the level is 3. An Error thrown by the password-file calls
 * on either path ends in a refusal shown in an error box.
 */
#include "platform/maker/password.h"

#include "platform/files/passwords.h"
#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/screen/screen.h"
#include "platform/xbase/error.h"

namespace kirav {
namespace {

const QString kTitle = QStringLiteral("ŠIFRA");

// Asks for the level's password and checks it against the stored hash.
bool checkPassword(const std::string& hash, int level) {
  const auto typed =
      screen::current().password(QStringLiteral("Šifra za nivo %1:").arg(level), kTitle);
  // A cancelled prompt refuses with no message.
  if (!typed) return false;
  if (files::verifyPassword(hash, *typed)) return true;
  // The callers end silently on a refusal: without this a typo looks as if nothing happened.
  C__GRESKA(QStringLiteral("Pogrešna lozinka."), kTitle);
  return false;
}

bool setPassword(const std::string& path, int level) {
  const QString title = QStringLiteral("NOVA ŠIFRA");
  const auto first = screen::current().password(
      QStringLiteral("Nivo %1 još nema šifru.;Upišite novu šifru za nivo %1:").arg(level), title);
  if (!first) return false;
  // Only an empty first entry is refused. The confirmation is then compared exactly to the first
  // entry.
  if (first->isEmpty()) {
    C__GRESKA(QStringLiteral("Šifra ne sme biti prazna.;Šifra nije postavljena."), title);
    return false;
  }
  const auto second = screen::current().password(
      QStringLiteral("Ponovite novu šifru za nivo %1:").arg(level), title);
  if (!second) return false;
  if (*second != *first) {
    C__GRESKA(QStringLiteral("Šifre se ne slažu.;Šifra nije postavljena."), title);
    return false;
  }
  const std::string hash = files::hashPassword(*first);
  // If the returned hash differs from ours, the level already had a stored hash. The typed
  // password is then checked against that hash, and the "set" notice is not shown.
  const std::string stored = files::storePasswordHash(path, level, hash);
  // Another workstation set the level first: its password decides.
  if (stored != hash) return files::verifyPassword(stored, *first);
  C__PORUKA(QStringLiteral("Šifra za nivo %1 je postavljena.").arg(level), title);
  return true;
}

}  // namespace

bool C__SIFRA(int level) {
  try {
    const std::string path = files::passwordFilePath();
    const files::PasswordHashes hashes = files::readPasswords(path);
    // A stored hash for the level always decides. The level-1 prerequisite applies only while
    // level 3 has no hash.
    if (const auto it = hashes.find(level); it != hashes.end()) return checkPassword(it->second, level);
    if (level == 3) {
      // When level 1 has no password, level 3 is set with no prior check. A cancel or a wrong
      // level-1 password refuses before any prompt for a new password.
      if (const auto one = hashes.find(1); one != hashes.end() && !checkPassword(one->second, 1))
        return false;
    }
    return setPassword(path, level);
  } catch (const Error& e) {
    // An Error thrown at any step inside the try ends here, including those thrown while storing a
    // new hash in setPassword.
    C__GRESKA(QStringLiteral("PROVERA ŠIFRE NIJE MOGUĆA;") + errorText(e), QStringLiteral("STOP"));
    return false;
  }
}

}  // namespace kirav

/*
 * Returns a fixed version text, the effective user's login name from the password database with
 * $USER as fallback, and the program folder.
 */
#include "platform/maker/version.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/files/location.h"

namespace kirav {

QString GDE_VER() { return QStringLiteral("1.00"); }

QString USER_NAME() {
  if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString GDE_SAM() { return files::programFolder(); }

}  // namespace kirav

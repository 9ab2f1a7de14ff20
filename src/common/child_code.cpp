/*
 * Returns a new random UUID as 36 characters without braces.
 */
#include "common/child_code.h"

#include <QUuid>

namespace kirav::common {

std::string newChildCode() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

}  // namespace kirav::common

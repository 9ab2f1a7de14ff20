/*
 * Implements the table as a vector of name and routine pairs searched in order with
 * case-insensitive names. Registration order is kept, and registering a name again replaces its
 * routine in place.
 */
#include "platform/byname/functions.h"

namespace kirav::byname {
namespace detail {

void badArgument(const QString& function, size_t position, const char* wanted) {
  // position comes zero-based from the adapters and is reported from 1, so argument index 0 reads
  // as "argument 1".
  runtimeError(QStringLiteral("%1: argument %2 mora biti %3")
                   .arg(function)
                   .arg(position + 1)
                   .arg(QString::fromUtf8(wanted)));
}

}  // namespace detail

void Functions::addRaw(const QString& name, Function fn) {
  for (auto& [n, f] : table_)
    if (sameName(n, name)) {
      f = std::move(fn);
      return;
    }
  table_.emplace_back(name, std::move(fn));
}

const Function* Functions::find(const QString& name) const {
  for (const auto& [n, f] : table_)
    if (sameName(n, name)) return &f;
  return nullptr;
}

Value Functions::call(const QString& name, Args args) const {
  const Function* f = find(name);
  // runtimeError throws, so f is never dereferenced when null.
  if (!f) runtimeError(QStringLiteral("Nepoznata funkcija %1").arg(name));
  return (*f)(args);
}

std::vector<QString> Functions::names() const {
  std::vector<QString> out;
  for (const auto& entry : table_) out.push_back(entry.first);
  return out;
}

Functions& functions() {
  static Functions table;
  return table;
}

}  // namespace kirav::byname

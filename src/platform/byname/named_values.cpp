/*
 * Keeps named values on one stack. Each NamedValue pushes an entry with a fresh id and removes
 * that entry when destroyed. Lookups scan from the newest end, so the latest entry of a name hides
 * older ones.
 */
#include "platform/byname/named_values.h"

#include <vector>

namespace kirav::byname {
namespace {

struct Entry {
  uint64_t id;
  QString name;
  Value value;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}

Entry* visible(const QString& name) {
  auto& list = entries();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (sameName(it->name, name)) return &*it;
  return nullptr;
}

}  // namespace

NamedValue::NamedValue(QString name, Value value) {
  static uint64_t next = 0;
  id_ = ++next;
  entries().push_back({id_, std::move(name), std::move(value)});
}

NamedValue::~NamedValue() {
  auto& list = entries();
  // Matched by id rather than popped from the back, so the right entry goes even if values die out
  // of order.
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if (it->id == id_) {
      list.erase(it);
      return;
    }
  }
}

std::optional<Value> namedValue(const QString& name) {
  if (const Entry* e = visible(name)) return e->value;
  return std::nullopt;
}

bool setNamedValue(const QString& name, Value value) {
  Entry* e = visible(name);
  if (!e) return false;
  e->value = std::move(value);
  return true;
}

}  // namespace kirav::byname

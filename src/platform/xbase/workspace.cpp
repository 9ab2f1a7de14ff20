// The numbered work areas of a program, selection and the guards.
#include <cstdio>
#include <exception>

#include "platform/xbase/engines.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"

namespace kirav::xbase {

Workspace::~Workspace() {
  for (auto& a : areas_)
    if (a) closeQuietly(a.get());
}

std::string Workspace::resolve(std::string_view name, std::string_view defaultExt) const {
  return resolveName(folder_, name, defaultExt);
}

WorkArea* Workspace::use(std::string_view name, OpenMode mode, std::string_view alias,
                         std::string_view engine) {
  std::string file = resolve(name, ".DBF");
  if (!engine.empty() && !engines::usable(engine))
    throw Error(file, "open", 0, "Modul tabela " + std::string(engine) + " nije učitan");
  std::string a = alias.empty() ? fileStem(file) : text::upper(text::alltrim(alias));
  if (area(a)) throw Error(file, "open", 0, "Alias " + a + " je već zauzet");
  return adopt(Table::open(file, mode), a);
}

WorkArea* Workspace::create(std::string_view name, const std::vector<FieldDef>& fields,
                            std::string_view alias) {
  std::string file = resolve(name, ".DBF");
  std::string a = alias.empty() ? fileStem(file) : text::upper(text::alltrim(alias));
  if (area(a)) throw Error(file, "create", 0, "Alias " + a + " je već zauzet");
  return adopt(Table::createNew(file, fields), a);
}

WorkArea* Workspace::adopt(std::unique_ptr<Table> table, const std::string& a) {
  if (!table) return nullptr;
  size_t slot = 0;
  while (slot < areas_.size() && areas_[slot]) ++slot;
  if (slot == areas_.size()) areas_.emplace_back();
  areas_[slot].reset(new WorkArea(static_cast<int>(slot) + 1, a, std::move(table)));
  current_ = static_cast<int>(slot) + 1;
  return areas_[slot].get();
}

WorkArea* Workspace::area(int number) const {
  if (number < 1 || number > static_cast<int>(areas_.size())) return nullptr;
  return areas_[static_cast<size_t>(number - 1)].get();
}

WorkArea* Workspace::area(std::string_view alias) const {
  std::string a = text::upper(text::alltrim(alias));
  for (const auto& w : areas_)
    if (w && w->alias() == a) return w.get();
  return nullptr;
}

WorkArea* Workspace::current() const { return area(current_); }

WorkArea* Workspace::select(std::string_view alias) {
  WorkArea* w = area(alias);
  if (w) current_ = w->number();
  return w;
}

WorkArea* Workspace::select(int number) {
  if (number >= 1) current_ = number;
  return area(current_);
}

std::vector<WorkArea*> Workspace::areas() const {
  std::vector<WorkArea*> r;
  for (const auto& w : areas_)
    if (w) r.push_back(w.get());
  return r;
}

void Workspace::close(WorkArea* w) {
  if (!w) return;
  auto& slot = areas_[static_cast<size_t>(w->number() - 1)];
  std::unique_ptr<WorkArea> owned = std::move(slot);
  owned->close();  // throws after the area is gone from the workspace
}

void Workspace::closeCurrent() { close(current()); }

void Workspace::closeQuietly(WorkArea* w) noexcept {
  try {
    close(w);
  } catch (const std::exception& e) {
    if (closeErrors_)
      closeErrors_(e);
    else
      std::fprintf(stderr, "kirav: radno područje se ne može zatvoriti: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "kirav: radno područje se ne može zatvoriti\n");
  }
}

void Workspace::closeAll() {
  std::exception_ptr first;
  for (auto& slot : areas_) {
    if (!slot) continue;
    try {
      close(slot.get());
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void Workspace::commitAll() {
  for (auto& slot : areas_)
    if (slot) slot->commit();
}

Workspace& workspace() {
  static Workspace ws;
  return ws;
}

}  // namespace kirav::xbase

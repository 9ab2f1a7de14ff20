/*
 * Binds a browse and field entries to a work area that is looked up by alias on every call. A
 * closed area gives an empty walk, the end position, blank reads and ignored writes. walk gathers
 * the index order, the filter results and the record count once per refresh and hands them to
 * walkOrdered. bindField fixes the field's type when it binds and throws when the open area lacks
 * the field.
 */
#include "platform/toolkit/workarea_source.h"

#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"

namespace kirav::toolkit {

RowSource::Walk WorkAreaSource::walk(uint32_t current) {
  xbase::WorkArea* a = area();
  if (!a) return {};
  // count bounds every record number: index entries beyond it are dropped, and filter slots exist
  // only up to it.
  const uint32_t count = a->lastRec();  // fresh from the header
  std::vector<uint32_t> inOrder;
  if (a->order() != 0) {
    inOrder.reserve(count);
    a->index(a->order()).walk({}, [&](std::string_view, uint32_t rec) {
      if (rec >= 1 && rec <= count) inOrder.push_back(rec);
      return true;
    });
  }
  std::vector<bool> passes;
  if (a->hasFilter()) {
    // Record order reads the table in large blocks; the area's own filter decides. The area
    // gets its order and record back however the walk ends: a failed read must not leave the
    // window's list in record order.
    struct Restore {
      xbase::WorkArea* a;
      int order;
      uint32_t recno;
      ~Restore() {
        try {
          a->setOrder(order);
          a->goTo(recno);
        } catch (...) {
        }
      }
    } restore{a, a->order(), current};
    // passes is indexed by record number, so slot 0 is unused and the vector has count + 1
    // entries.
    passes.assign(count + 1, false);
    // In record order, goTop and skip move through the table by record number under the area's
    // filter. The Restore destructor puts back the order and the current record and swallows any
    // error so that the destructor never throws.
    a->setOrder(0);
    for (a->goTop(); !a->eof(); a->skip(1))
      if (a->recNo() <= count) passes[a->recNo()] = true;
  }
  auto visit = [&](const std::function<void(uint32_t)>& each) {
    // Restore has already run by this point, so this is the original order again, and inOrder is
    // used exactly when the index was walked.
    if (a->order() != 0) {
      for (uint32_t rec : inOrder) each(rec);
    } else {
      for (uint32_t rec = 1; rec <= count; ++rec) each(rec);
    }
  };
  // An empty passes means there is no filter, so every record is in view.
  return walkOrdered(visit, [&](uint32_t rec) { return passes.empty() || passes[rec]; },
                     current);
}

uint32_t WorkAreaSource::recno() {
  xbase::WorkArea* a = area();
  // At eof the area stands on no record, which is reported as 0, the end position.
  return a && !a->eof() ? a->recNo() : 0;
}

void WorkAreaSource::go(uint32_t recno) {
  if (xbase::WorkArea* a = area()) a->goTo(recno);
}

BindingPtr bindField(const std::string& alias, const std::string& field, xbase::Workspace& ws) {
  FieldType type;
  // When the area is not open at bind time, the type stays the default FieldType.
  if (xbase::WorkArea* a = ws.area(alias)) {
    const int i = a->fieldIndex(field);
    if (i < 0) throw Error(a->path(), "field", 0, "Polje " + field + " ne postoji u " + alias);
    const xbase::FieldDef& f = a->field(i);
    type.width = f.width;
    type.decimals = f.decimals;
    switch (f.type) {
      case 'N': type.kind = FieldKind::Number; break;
      case 'D': type.kind = FieldKind::Date; break;
      case 'L': type.kind = FieldKind::Logical; break;
      // Any other field type, C included, is handled as text.
      default: type.kind = FieldKind::Text; break;
    }
  }
  // The lambdas hold alias, field and type by value and the workspace by reference, so the
  // workspace must outlive the binding. The area is looked up afresh on each read and write.
  auto get = [&ws, alias, field, type]() -> Value {
    xbase::WorkArea* a = ws.area(alias);
    switch (type.kind) {
      case FieldKind::Text:
        // With the area closed, a text read gives width blanks.
        return a ? fromCp1250(a->getText(field)) : QString(type.width, ' ');
      case FieldKind::Number:
        return a ? a->getNumber(field) : int64_t{0};
      case FieldKind::Date:
        return a ? a->getDate(field) : Date();
      case FieldKind::Logical:
        return a ? a->getLogical(field) : false;
    }
    return {};
  };
  auto put = [&ws, alias, field, type](const Value& v) {
    xbase::WorkArea* a = ws.area(alias);
    if (!a) return;
    switch (type.kind) {
      case FieldKind::Text:
        // The entry let only CP1250 characters through.
        a->putText(field, toCp1250(std::get<QString>(v)));
        break;
      case FieldKind::Number: a->putNumber(field, std::get<int64_t>(v)); break;
      case FieldKind::Date: a->putDate(field, std::get<Date>(v)); break;
      case FieldKind::Logical: a->putLogical(field, std::get<bool>(v)); break;
    }
  };
  return bindFunctions(type, std::move(get), std::move(put));
}

}  // namespace kirav::toolkit

/*
 * Reads the current work area's field definitions into one text and checks the loaded table
 * engines by exact name.
 */
#include "documents/workarea_functions.h"

#include "platform/xbase/engines.h"
#include "platform/xbase/workarea.h"

namespace kirav::documents {

QString FNDBSTRUCT() {
  const xbase::WorkArea* area = xbase::workspace().current();
  if (!area) return {};
  QString out;
  for (int i = 0; i < area->fieldCount(); ++i) {
    const xbase::FieldDef& f = area->field(i);
    // A field named X of type letter T, width 10 and 2 decimals adds "X,T,10,2;".
    out += QString::fromLatin1(f.name) + u',' + QLatin1Char(f.type) + u',' +
           QString::number(f.width) + u',' + QString::number(f.decimals) + u';';
  }
  return out;
}

bool CHECKDBELOADED(const QString& name) {
  const std::string wanted = name.toStdString();
  for (const auto& engine : xbase::engines::loaded())
    if (engine.name == wanted) return true;
  return false;
}

void DONOTHING() {}

}  // namespace kirav::documents

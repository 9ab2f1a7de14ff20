#pragma once
// The list of service types and groups: one line per pair of type and group found on any card,
// the types apart by a line of blanks, shown in a small text viewer (no print choice). It
// removes the register's service-type filter first, so that every card counts, and leaves it
// removed: the register then shows all children, redrawn from its first record.
#include <QString>

#include "common/register_view.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

// The list's text (every line ending in CR LF, CP1250 as the viewer reads it) from one walk of
// `karton` under its order and filter; the area ends at its end position.
QString typesAndGroups(xbase::WorkArea& karton);

// The register's Help-menu " Grupe po vrsti usluge " on the register's KARTON area.
void VRSTE_I_GRUPE(const common::RegisterView& view);

}  // namespace kirav::charges

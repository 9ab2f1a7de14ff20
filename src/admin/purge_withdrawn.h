#pragma once
// The purge of withdrawn children SPISAK_ISPISANIH: the list of every card with a leaving date
// (a date in the future too), then, after two questions and the password, the removal of
// those cards with all their account rows and notes rows.
//
// No card is marked while the list is made or shown: the listed cards are kept in memory. The
// removal marks and packs FINANS, then DOSIJE, then KARTON, one pack each, so an interruption
// at any point never leaves an account or notes row whose card is gone.
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/workarea.h"

namespace kirav::admin {

struct WithdrawnChild {
  uint32_t recno = 0;
  std::string code;  // SIFRA, full width, as getText reads it
  std::string name;  // IME, full width, CP1250
  Date left;         // DAT_ISPIS
  std::string vrsta;
};

struct WithdrawnList {
  std::vector<WithdrawnChild> children;  // in the area's order
  int others = 0;                         // cards without a leaving date
};

// Walks KARTON in its controlling order from the top; changes nothing.
WithdrawnList listWithdrawn(xbase::WorkArea& karton);
// The list's report lines (without margin), dated `day`.
QStringList withdrawnReport(const WithdrawnList& list, const Date& day);
// Removes the listed children from the three areas (held exclusively, their indexes open):
// every FINANS row whose VEZA and every DOSIJE row whose SIFRA is a listed code (read as
// getText reads a card's code, a NUL byte as a blank: the rows the account window shows), then
// the listed cards; each table packed once. step follows every card. Throws kirav::Error naming
// the file on a failing write or pack.
void removeWithdrawn(xbase::WorkArea& karton, xbase::WorkArea& finans, xbase::WorkArea& dosije,
                     const WithdrawnList& list, const std::function<void()>& step = {});

// The menu item "Brisanje ispisanih iz registra".
void SPISAK_ISPISANIH(xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::admin

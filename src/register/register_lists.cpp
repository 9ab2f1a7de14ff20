/*
 * Holds the operations the register window runs on its KARTON area: the service-type filter, the
 * three orders, the index repair and the printed list. Each one redraws the window through the
 * RegisterView it is given.
 */
#include "register/register_lists.h"

#include "charges/register_list.h"
#include "data/index_rebuild.h"
#include "platform/screen/guard.h"
#include "platform/xbase/workarea.h"
#include "register/register_tables.h"

namespace kirav::registar {
namespace {

// The area is dereferenced without a check, so callers need KARTON open.
xbase::WorkArea& karton() { return *xbase::workspace().area("KARTON"); }

void setOrder(const char* name, const RegisterView& view) {
  xbase::WorkArea& k = karton();
  k.setOrder(name);
  k.goTop();
  view.rows();
}

// Children in view, counted in record order (large sequential reads; the count does not
// depend on the order).
long countInView(xbase::WorkArea& k) {
  // The controlling order is saved and restored, so the count leaves the order as it found it. The
  // record position is not restored, which is why NAPRAVI_FILTER moves to the top afterwards.
  const int order = k.order();
  k.setOrder(0);
  long n = 0;
  for (k.goTop(); !k.eof(); k.skip()) ++n;
  k.setOrder(order);
  return n;
}

}  // namespace

QString filteredTitle(long count) {
  return QStringLiteral("REGISTAR KARTONA DECE [ %1 ] ").arg(count);
}

void NAPRAVI_FILTER(const QString& cVRSTA, const RegisterView& view) {
  xbase::SelectGuard back;
  xbase::WorkArea& k = karton();
  // Any earlier filter is cleared first, so "X" or any other value leaves none, and a new filter
  // never stacks on an old one.
  k.clearFilter();
  k.goTop();
  view.rows();
  if (cVRSTA == QLatin1String("J") || cVRSTA == QLatin1String("O") ||
      cVRSTA == QLatin1String("Z")) {
    const std::string code = cVRSTA.toStdString();
    // The VRSTA field index is looked up on the first call and kept in the mutable capture.
    k.setFilter([code, field = -1](const xbase::WorkArea& a) mutable {
      if (field < 0) field = a.fieldIndex("VRSTA");
      return a.getText(field) == code;
    });
  }
  // For example, with "J" and three matching cards, both titles read "REGISTAR KARTONA DECE [ 3 ]
  // ".
  const long count = countInView(k);
  k.goTop();
  view.rows();
  view.elements();
  view.title(filteredTitle(count));
}

void INDEX_IME(const RegisterView& view) { setOrder("K_IME", view); }
void INDEX_GRUPA(const RegisterView& view) { setOrder("K_GRUPA", view); }
void INDEX_DATUM(const RegisterView& view) { setOrder("K_UPIS", view); }

bool INDEKSIRAJ_BROWSER(const RegisterView& view) {
  xbase::workspace().closeAll();
  // The tables are opened again whatever the rebuild did, also after an error in it.
  guarded([] { data::INDEKSIRANJE(); });
  if (!reopenShared()) return false;
  view.rows();
  return true;
}

void STAMPAJ_LISTU(const RegisterView& view) {
  {
    xbase::SelectGuard back;
    // LISTA_REGISTAR works on the selected area, so KARTON is selected for it; the guard then
    // restores the earlier selection.
    xbase::workspace().select("KARTON");
    charges::LISTA_REGISTAR();
  }
  karton().goTop();
  view.rows();
}

bool childInView() {
  const xbase::WorkArea* k = xbase::workspace().area("KARTON");
  return k && !k->eof();
}

}  // namespace kirav::registar

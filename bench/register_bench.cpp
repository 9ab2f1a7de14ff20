// The register window's work at the store's size: opening its tables with the first walk of
// the browse, each order change, each service-type filter with its count, and the name
// search's pick list. The browse's part is its one walk per refresh (WorkAreaSource), which is
// what a refresh costs apart from painting one screenful.
#include <cstdio>
#include <string>

#include "bench_output.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/workarea.h"
#include "register/name_search.h"
#include "register/register_lists.h"
#include "register/register_tables.h"

using kirav::bench::line;
using kirav::bench::timed;

// Runs on the store in `dir`; returns false when the register's tables cannot be opened.
bool benchRegister(const std::string& dir) {
  using namespace kirav;
  xbase::Workspace& ws = xbase::workspace();
  ws.setFolder(dir);
  toolkit::WorkAreaSource browse("KARTON");
  size_t shown = 0;
  const registar::RegisterView view{
      [&] { shown = browse.walk(browse.recno()).rows.size(); }, {}, {}, {}};

  bool opened = false;
  double t = timed([&] {
    opened = registar::openRegisterTables();
    if (opened) view.rows();
  });
  if (!opened) return false;
  const uint64_t cards = ws.area("KARTON")->lastRec();
  line("register_open", cards, t);

  const struct {
    const char* op;
    void (*order)(const registar::RegisterView&);
  } orders[] = {{"register_order_K_GRUPA", registar::INDEX_GRUPA},
                {"register_order_K_UPIS", registar::INDEX_DATUM},
                {"register_order_K_IME", registar::INDEX_IME}};
  for (const auto& o : orders) line(o.op, cards, timed([&] { o.order(view); }));

  const struct {
    const char* op;
    const char* code;
  } filters[] = {
      {"register_filter_J", "J"}, {"register_filter_O", "O"}, {"register_filter_all", "X"}};
  for (const auto& f : filters) {
    t = timed([&] { registar::NAPRAVI_FILTER(f.code, view); });
    line(f.op, cards, t);
    std::printf("#   %s: %zu children in view\n", f.code, shown);
  }
  registar::NAPRAVI_FILTER("O", view);
  line("register_order_K_GRUPA_filtered", cards, timed([&] { registar::INDEX_GRUPA(view); }));

  // The pick list: its own open, the name filter to the first match, its browse's walk.
  t = timed([&] {
    xbase::WorkArea* lista = ws.use("KARTON.DBF", xbase::OpenMode::Shared, "LISTA");
    lista->setFilter(registar::nameContains(QStringLiteral("mar")));
    lista->goTop();
    shown = toolkit::WorkAreaSource("LISTA").walk(lista->recNo()).rows.size();
    ws.close(lista);
  });
  line("register_name_search", cards, t);
  std::printf("#   \"mar\": %zu names\n", shown);
  ws.closeAll();
  return true;
}

#include "register/card_delete.h"

#include "platform/maker/boxes.h"
#include "platform/maker/password.h"
#include "platform/screen/guard.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/tableops.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"
#include "register/register_tables.h"

namespace kirav::registar {
namespace {

// Marks every record whose code field is exactly `code` and packs the table.
void deleteAndPack(xbase::WorkArea& area, const char* field, const std::string& code) {
  const int f = area.fieldIndex(field);
  area.setOrder(0);  // record order reads the table in large blocks
  for (area.goTop(); !area.eof(); area.skip())
    if (text::exactEquals(area.getText(f), code)) area.deleteRecord();
  xbase::pack(area);
}

}  // namespace

bool CDEL(const RegisterView& view) {
  xbase::Workspace& ws = xbase::workspace();
  xbase::WorkArea* karton = ws.current();
  // No child in view: nothing to ask about and nothing to delete.
  if (!karton || karton->eof()) return true;
  const std::string cSIFRA = karton->getText("SIFRA");
  const std::string name = karton->getText("IME");
  const QString cIME = fromCp1250(text::alltrim(name));

  if (!C__NEDA(QStringLiteral("BRISANJE KARTONA IZ REGISTRA;") + fromCp1250(name),
               QStringLiteral("BRISANJE KARTONA")))
    return true;
  if (!C__SIFRA(1)) return true;

  ws.closeAll();
  bool opened = false;
  // An error while deleting (a disk fault) is shown by the guard; the exclusive opens must not
  // outlive it, and no success is reported. The register's tables are opened shared again.
  const bool deleted = guarded([&] {
    opened = DBFEXCLUSIVE();
    if (!opened) return;
    BusyIndicator busy;
    deleteAndPack(*ws.area("FINANS"), "VEZA", cSIFRA);
    deleteAndPack(*ws.area("DOSIJE"), "SIFRA", cSIFRA);
    deleteAndPack(*ws.area("KARTON"), "SIFRA", cSIFRA);
  });
  if (deleted && !opened) return false;
  ws.closeAll();
  if (deleted) C__PORUKA(QStringLiteral("OBRISAN JE KARTON;") + cIME, QStringLiteral("OK"));
  if (!reopenShared()) return false;
  view.rows();
  view.elements();
  ws.select("KARTON");
  return true;
}

}  // namespace kirav::registar

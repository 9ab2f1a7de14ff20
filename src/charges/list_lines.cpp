/*
 * Reads the institution's three lines from the first record of a shared SISTEM open and returns
 * false, reading nothing, when that open fails.
 */
#include "charges/list_lines.h"

#include "platform/text/cp1250.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

bool readFirmLines(FirmLines* firm) {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  xbase::OpenedArea sistem(ws.use("SISTEM", xbase::OpenMode::Shared), ws);
  if (!sistem) return false;
  sistem->goTop();
  *firm = {fromCp1250(sistem->getText("FIRMA1")), fromCp1250(sistem->getText("FIRMA2")),
           fromCp1250(sistem->getText("MESTO"))};
  // Closed before returning so that the guard then reselects the caller's area.
  sistem.close();
  return true;
}

}  // namespace kirav::charges

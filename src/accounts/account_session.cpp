#include "accounts/account_session.h"

#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace kirav::accounts {

AccountSession::~AccountSession() {
  // A window that never closed normally: the claim goes with the object; the work copy stays
  // for the start-up check to erase, which is safer than erasing unwritten edits here.
  claim_.release();
}

bool AccountSession::open(const std::string& xsifra) {
  xbase::Workspace& ws = xbase::workspace();
  const int caller = ws.currentNumber();
  if (!claim_.take()) return false;
  DBradna_ = ws.resolve(GDE_TMP(QStringLiteral("X"), QStringLiteral(".DBF")).toStdString(), ".DBF");
  if (!UZMI_RACUN_IZ_ARHIVE(xsifra, DBradna_)) {
    DBradna_.clear();
    claim_.release();
    ws.select(caller);
    return false;
  }
  return true;
}

bool AccountSession::close() {
  if (!VRATI_RACUN_U_ARHIVU()) {
    const bool leave = C__NEDA(
        QStringLiteral("Izmene u računu nisu upisane u arhivu.;Izaći bez upisa? Sve izmene "
                       "u ovom računu tada se gube.;"),
        QStringLiteral("RAČUN"));
    if (!leave) return false;
    xbase::Workspace& ws = xbase::workspace();
    if (xbase::WorkArea* racun = ws.area("RACUN")) ws.close(racun);
  }
  finish();
  return true;
}

void AccountSession::finish() {
  if (!DBradna_.empty()) sys::unlink(DBradna_);
  DBradna_.clear();
  claim_.release();
}

}  // namespace kirav::accounts

/*
 * Moves one child's FINANS rows into a private work table and back. readRow and writeRow map the
 * eleven fields between a work area and an AccountRow. The four public moves select their alias by
 * name and throw Error when that alias is not open. The copy-out and write-back turn such errors
 * into an error box. The copy-out closes FINANS as soon as the rows are copied. The write-back
 * reads every work row into memory, then locks, appends and writes in three separate passes over
 * FINANS. AccountClaim is independent of both and holds one byte lock per card record.
 */
#include "accounts/work_copy.h"

#include <vector>

#include "platform/maker/boxes.h"
#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace kirav::accounts {

using xbase::OpenMode;
using xbase::WorkArea;
using xbase::workspace;

namespace {

const QString kArhivaBusy = QStringLiteral("ARHIVA RAČUNA");

// Makes the alias the current area and returns it.
WorkArea& selectArea(const char* alias) {
  WorkArea* a = workspace().select(alias);
  if (!a) throw Error("", "select", 0, std::string("Radno područje ") + alias + " nije otvoreno");
  return *a;
}

// REC is left at 0 here, because each caller fills it from a different source.
AccountRow readRow(const WorkArea& a) {
  AccountRow r;
  r.VEZA = a.getText("VEZA");
  r.MESEC = a.getNumber("MESEC");
  r.ZADUZENJE = a.getNumber("ZADUZENJE");
  r.UPLATA = a.getNumber("UPLATA");
  r.DAT_ZADUZE = a.getDate("DAT_ZADUZE");
  r.DAT_UPLATE = a.getDate("DAT_UPLATE");
  r.PROCENAT = a.getNumber("PROCENAT");
  r.STATUS = a.getText("STATUS");
  r.OPIS = a.getText("OPIS");
  r.VD = a.getText("VD");
  return r;
}

// REC is written too. FINANS has that field, since RACUN is created with FINANS's own field list.
void writeRow(WorkArea& a, const AccountRow& r) {
  a.putText("VEZA", r.VEZA);
  a.putNumber("MESEC", r.MESEC);
  a.putNumber("ZADUZENJE", r.ZADUZENJE);
  a.putNumber("UPLATA", r.UPLATA);
  a.putDate("DAT_ZADUZE", r.DAT_ZADUZE);
  a.putDate("DAT_UPLATE", r.DAT_UPLATE);
  a.putNumber("PROCENAT", r.PROCENAT);
  a.putText("STATUS", r.STATUS);
  a.putText("OPIS", r.OPIS);
  a.putText("VD", r.VD);
  a.putNumber("REC", r.REC);
}

// FINANS as ARHIVA with F_VEZA its only order; nullptr (notice shown, nothing open) when busy.
WorkArea* openArhiva() {
  xbase::OpenedArea a(workspace().use("FINANS", OpenMode::Shared, "ARHIVA"));
  if (a) {
    a->closeIndexes();
    if (!a->openIndex("F_VEZA")) a.close();
  }
  if (!a) S_NET(kArhivaBusy);
  return a.release();
}

}  // namespace

AccountRow PROCITAJ_IZ_ARHIVE() {
  WorkArea& a = selectArea("ARHIVA");
  AccountRow r = readRow(a);
  // The FINANS record number is taken here, so each work row knows the record it must return to.
  r.REC = a.recNo();
  return r;
}

void ZAPISI_U_RACUN(const AccountRow& row) { writeRow(selectArea("RACUN"), row); }

AccountRow PROCITAJ_IZ_RACUNA() {
  WorkArea& a = selectArea("RACUN");
  AccountRow r = readRow(a);
  r.REC = a.getNumber("REC");
  return r;
}

void ZAPISI_U_ARHIVU(const AccountRow& row) { writeRow(selectArea("ARHIVA"), row); }

void PONISTI_STAVKU() {
  WorkArea& a = selectArea("RACUN");
  AccountRow blank;
  blank.VEZA = "****";
  // Keeping REC means the write-back overwrites the original FINANS record with this blank row.
  // Its VEZA "****" no longer matches the child's code, so later seeks skip it.
  blank.REC = a.getNumber("REC");
  writeRow(a, blank);
}

bool UZMI_RACUN_IZ_ARHIVE(const std::string& xsifra, const std::string& DBradna) {
  WorkArea* arhiva = nullptr;
  WorkArea* racun = nullptr;
  // Only a work file that this call created is removed on failure.
  bool created = false;
  try {
    arhiva = openArhiva();
    if (!arhiva) return false;
    xbase::Table::create(DBradna, arhiva->table().fields());
    created = true;
    racun = workspace().use(DBradna, OpenMode::Exclusive, "RACUN");
    if (!racun) throw Error(DBradna, "open", 0, "Radna kopija računa je već otvorena");
    selectArea("ARHIVA");
    // When the seek fails nothing is appended, and the call still succeeds with an empty RACUN.
    if (arhiva->seek(xsifra)) {
      while (!arhiva->eof() && arhiva->getText("VEZA") == xsifra) {
        const AccountRow row = PROCITAJ_IZ_ARHIVE();
        // The areas are reselected around each move because the read and write helpers each select
        // their own area.
        selectArea("RACUN");
        if (!racun->appendBlank())
          throw Error(DBradna, "append", 0, "Radna kopija računa ne prima novu stavku");
        ZAPISI_U_RACUN(row);
        selectArea("ARHIVA");
        arhiva->skip();
      }
    }
    // FINANS is closed before the window starts editing, so it is not held open between copy-out
    // and write-back.
    workspace().close(arhiva);
    arhiva = nullptr;
    selectArea("RACUN");
    racun->goTop();
    return true;
  } catch (const Error& e) {
    workspace().closeQuietly(arhiva);
    workspace().closeQuietly(racun);
    if (created) sys::unlink(DBradna);
    C__GRESKA(errorText(e));
    return false;
  }
}

bool VRATI_RACUN_U_ARHIVU() {
  WorkArea& racun = selectArea("RACUN");
  const uint32_t stoodOn = racun.recNo();
  WorkArea* arhiva = nullptr;
  // On every failure the work copy stays as it is, selected, on its row.
  auto keepWorkCopy = [&] {
    workspace().closeQuietly(arhiva);
    selectArea("RACUN");
    racun.goTo(stoodOn);
    return false;
  };
  try {
    std::vector<AccountRow> rows;
    selectArea("RACUN");
    racun.commit();
    const uint32_t count = racun.lastRec();
    // Reads records 1 through lastRec by number, blanked rows included, so those go back as blank
    // rows too.
    for (uint32_t r = 1; r <= count; ++r) {
      racun.goTo(r);
      rows.push_back(PROCITAJ_IZ_RACUNA());
    }

    arhiva = openArhiva();
    if (!arhiva) return keepWorkCopy();

    // Every row is locked before any is written.
    std::vector<uint32_t> target(rows.size(), 0);
    const uint32_t last = arhiva->lastRec();
    for (size_t i = 0; i < rows.size(); ++i) {
      const int64_t rec = rows[i].REC;
      // A REC of 0 or below means the row has no FINANS record yet. A REC past the last record
      // throws.
      if (rec <= 0) continue;
      if (static_cast<uint64_t>(rec) > last)
        throw Error(arhiva->path(), "write", 0,
                    "Stavka računa " + std::to_string(rec) + " ne postoji");
      target[i] = static_cast<uint32_t>(rec);
      // Trace: attempts 1 to 3 each fail and show notices 1, 2 and 3. A failure at attempt 4 gives
      // the error box titled with attempt - 1 = 3.
      for (int attempt = 1; !arhiva->lockRecord(target[i]); ++attempt) {
        if (attempt == 4) {
          // Releases the locks already taken for earlier rows before giving up.
          arhiva->unlockAll();
          C__GRESKA(QStringLiteral("UPIS RAČUNA U ARHIVU NIJE USPEO;MORA SE PONOVITI OPERACIJA"),
                    QStringLiteral("POSLE POKUŠAJA: %1").arg(attempt - 1));
          return keepWorkCopy();
        }
        S_NET(QStringLiteral("UPIS RAČUNA U ARHIVU: POKUŠAJ %1").arg(attempt));
      }
    }
    // A row without a record becomes a new record, locked by its append.
    for (size_t i = 0; i < rows.size(); ++i) {
      if (target[i] != 0) continue;
      if (!arhiva->appendBlank()) {
        arhiva->unlockAll();
        S_NET(kArhivaBusy);
        return keepWorkCopy();
      }
      // The new record's number becomes the row's target for the write pass.
      target[i] = arhiva->recNo();
    }

    for (size_t i = 0; i < rows.size(); ++i) {
      selectArea("ARHIVA");
      // Rows go to their targets in work-copy order, only after every target is locked or
      // appended.
      arhiva->goTo(target[i]);
      ZAPISI_U_ARHIVU(rows[i]);
    }
    arhiva->commit();
    arhiva->unlockAll();
    workspace().close(arhiva);
    arhiva = nullptr;
    workspace().close(&racun);
    return true;
  } catch (const Error& e) {
    keepWorkCopy();
    C__GRESKA(errorText(e));
    return false;
  }
}

bool AccountClaim::take() {
  WorkArea* karton = workspace().area("KARTON");
  // A KARTON area that is missing, at its end or on record 0 leaves nothing to claim, so the
  // result is true.
  if (!karton || karton->eof() || karton->recNo() == 0) return true;
  // The byte is keyed by the card's record number, so only two claims on the same child collide.
  if (hold_.hold(karton->path(), xbase::lockoffset::kClaimBase + karton->recNo()) !=
      xbase::LockResult::Ok) {
    S_NET(kArhivaBusy);
    return false;
  }
  return true;
}

}  // namespace kirav::accounts

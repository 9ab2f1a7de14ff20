/*
 * Keeps each child's notes memo in its DOSIJE row. The memo's header is rebuilt from the KARTON
 * card at every opening, and the user's edit is merged with anything another workstation stored
 * while the editor was open. MEMOCARD works in three phases. First it opens DOSIJE shared, finds
 * the child's row by SIFRA and rewrites the header under the record lock, or appends a new row.
 * Then it writes the memo to a temporary file and runs the editor. Last it reopens, relocks and
 * stores mergedNotes. The `memo` held in memory is both the editor's input and the "opened" text
 * that the saved row is compared against. closingLine and notesUserText split a memo at the
 * header's end.
 */
#include "records/notes_card.h"

#include <cerrno>
#include <string>

#include "data/store_tables.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/screen/guard.h"
#include "platform/xbase/date.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/text.h"
#include "records/editor_window.h"
#include "common/service_type.h"
#include "platform/text/cp1250.h"

namespace kirav::records {

const QString kNotesClosingLine(47, u'=');
const QString kOtherVersionLine = QStringLiteral(
    "\r\n--- Tekst ispod je u međuvremenu snimljen na drugom mestu ---\r\n");

namespace {

// Must equal the length of kNotesClosingLine, or closingLine never finds the header's end.
constexpr int kClosingRun = 47;

// Strips spaces only, unlike QString::trimmed, so tabs and the CR LF of the user's lines survive.
QString trimBlanks(const QString& s) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from] == u' ') ++from;
  while (to > from && s[to - 1] == u' ') --to;
  return s.mid(from, to - from);
}

// An empty string counts as an empty memo.
bool isEmptyMemo(const QString& memo) {
  for (QChar c : memo)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

std::string bytesOf(const QString& text) {
  std::string bytes;
  if (!toCp1250(text, &bytes))  // texts here come from stored bytes and fixed labels
    throw Error("", "encode", 0, "Tekst beleški se ne može upisati u kodnoj strani 1250");
  return bytes;
}

// Where the header's closing line begins: the first line that starts with exactly 47 "=".
qsizetype closingLine(const QString& memo) {
  // Walks line starts only and counts the '=' run there; a run of 48 is not a match. For "ab\r\n"
  // followed by 47 '=', the starts are 0, 3 (the LF) and 4, and it returns 4.
  qsizetype pos = 0;
  while (pos < memo.size()) {
    qsizetype run = 0;
    while (pos + run < memo.size() && memo[pos + run] == u'=') ++run;
    if (run == kClosingRun) return pos;
    qsizetype next = pos + run;
    while (next < memo.size() && memo[next] != u'\r' && memo[next] != u'\n') ++next;
    // The last line ended without a closing run.
    if (next >= memo.size()) break;
    pos = next + 1;
  }
  return -1;
}

void showError(const Error& e) { C__GRESKA(QStringLiteral("NIJE SNIMLJENO;") + errorText(e)); }

// DOSIJE opened shared in an area of its own, closed when the guard goes; null when busy.
xbase::OpenedArea openDosije(xbase::Workspace& ws) {
  return xbase::OpenedArea(
      data::openStoreTable(data::StoreTable::DOSIJE, xbase::OpenMode::Shared, "DOSIJE", ws), ws);
}

}  // namespace

QString notesHeader(const xbase::WorkArea& card) {
  const auto field = [&](const char* name) { return fromCp1250(card.getText(name)); };
  const auto trimmed = [&](const char* name) { return trimmedText(card, name); };
  const auto date = [&](const char* name) {
    return QString::fromStdString(card.getDate(name).toDisplay());
  };
  // Any stored withdrawal date marks the card as withdrawn in the last line.
  const bool withdrawn = !card.getDate("DAT_ISPIS").empty();
  const QString lines[] = {
      trimmed("IME") + QStringLiteral("  (") + VRSTA(trimmed("VRSTA")) + u'-' +
          trimmed("GRUPA") + QStringLiteral(" )"),
      QStringLiteral("Datum Upisa   ") + date("DAT_UPIS"),
      QStringLiteral("Datum rođenja ") + date("RODJENJE"),
      QStringLiteral("Ime oca       ") + field("IME_O"),
      QStringLiteral("  - zanimanje ") + field("ZAN_O"),
      QStringLiteral("  - firma     ") + field("RO_O"),
      QStringLiteral("  - telefon   ") + field("TEL_PO"),
      QStringLiteral("Ime majke     ") + field("IME_M"),
      QStringLiteral("  - zanimanje ") + field("ZAN_M"),
      QStringLiteral("  - firma     ") + field("RO_M"),
      QStringLiteral("  - telefon   ") + field("TEL_PM"),
      QStringLiteral("Član.porodice ") + field("PORODICA"),
      QStringLiteral("Adresa        ") + field("ADRESA"),
      QStringLiteral("Mesto         ") + field("MESTO"),
      QStringLiteral("Telefon       ") + field("TEL"),
      QStringLiteral("Br.ugovora    ") + field("UGOVOR"),
      QStringLiteral("Vaspitač      ") + field("VASP_1"),
      QStringLiteral("Vaspitač      ") + field("VASP_2"),
      QStringLiteral("Procenat      ") + QString::number(card.getNumber("PROCENAT")),
      QStringLiteral("Datum ispisa  ") + date("DAT_ISPIS") + QStringLiteral("  ") +
          (withdrawn ? QStringLiteral("I S P I S A N O") : QString()),
  };
  QString header;
  // Each labelled line ends in CR LF; the closing line gets none, so the user's text follows it
  // directly.
  for (const QString& line : lines) header += line + QStringLiteral("\r\n");
  return header + kNotesClosingLine;
}

QString notesUserText(const QString& memo) {
  // Positions are taken in the blank-trimmed text, so leading blanks do not hide a closing line.
  const QString m = trimBlanks(memo);
  const qsizetype closing = closingLine(m);
  // The result keeps the user's leading line end; for example, the header, then "\r\nNote", gives
  // "\r\nNote".
  if (closing >= 0) return m.mid(closing + kClosingRun);
  const qsizetype last = m.lastIndexOf(u'=');
  // A memo with no '=' at all is taken whole as user text.
  return last < 0 ? m : m.mid(last + 1);
}

QString rebuiltNotes(const QString& header, const QString& stored) {
  if (isEmptyMemo(stored)) return header;
  return trimBlanks(header) + notesUserText(stored);
}

QString mergedNotes(const QString& edited, const QString& opened, const QString& stored) {
  // The row has not changed since opening, so the edit replaces it as it stands.
  if (stored == opened) return edited;
  // Only a tail was added meanwhile; for example, opened "H" and stored "H\r\nX" give edited +
  // "\r\nX".
  if (stored.startsWith(opened)) return edited + stored.mid(opened.size());
  return edited + kOtherVersionLine + stored;
}

void MEMOCARD() {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  xbase::WorkArea* card = ws.current();
  if (!card) return;
  // The raw, padded bytes are kept, so isChild compares SIFRA exactly.
  const std::string code = card->getText("SIFRA");
  const std::string name(text::alltrim(card->getText("IME")));
  const QString header = notesHeader(*card);
  const auto isChild = [&code](const xbase::WorkArea& a) { return a.getText("SIFRA") == code; };

  // Opening: the header rebuilt from the card, the user's text kept.
  QString memo;
  {
    // The block closes DOSIJE on every early return, through the guard.
    xbase::OpenedArea dosije = openDosije(ws);
    if (!dosije) {
      S_NET();
      return;
    }
    if (dosije->locate(isChild)) {
      const uint32_t row = dosije->recNo();
      // When the lock is refused, the memo is taken as stored, with no rebuilt header and nothing
      // written; the editor still opens on it.
      if (dosije->lockRecord()) {  // reads the row fresh
        memo = rebuiltNotes(header, fromCp1250(dosije->getMemo("NOTES")));
        dosije->putText("NAME", name);
        dosije->putDate("DATUM", clock::today());
        dosije->putMemo("NOTES", bytesOf(memo));
        dosije->unlockRecord(row);
      } else {
        memo = fromCp1250(dosije->getMemo("NOTES"));
      }
    } else {
      STOP({QStringLiteral("dosije ne postoji pa se otvara")});
      if (!dosije->appendBlank()) {
        C__GRESKA(QStringLiteral("DOSIJE NIJE OTVOREN;Tabela DOSIJE je zauzeta na drugoj "
                                 "radnoj stanici"));
        return;
      }
      memo = header;
      dosije->putText("SIFRA", code);
      dosije->putText("NAME", name);
      dosije->putDate("DATUM", clock::today());
      dosije->putMemo("NOTES", bytesOf(memo));
    }
    // Closed before editing, so DOSIJE is not held while the user types.
    dosije.close();
  }

  // Editing in a temporary text file.
  const QString file = CTXT();
  const std::string path = file.toStdString();
  // The result is not checked, so a file that does not exist is fine.
  sys::unlink(path);
  // Cleared so the error box shows this write's errno, or 0 when none was set.
  errno = 0;
  if (!sys::writeFileAtomic(path, bytesOf(memo))) {
    C__GRESKA(errorText(Error(path, "write", errno, "Beleške se ne mogu upisati u fajl")));
    return;
  }
  bool snimljeno = false;
  // The first title part is empty, so the title is "DOSIJE: " and a blank, then the trimmed
  // header.
  EDITOR1(file, QString(), trimBlanks(header), snimljeno);
  // Without a save nothing more is stored; the row keeps what the opening wrote.
  if (!snimljeno) return;
  std::string edited;
  errno = 0;
  if (!sys::readFile(path, &edited)) {
    showError(Error(path, "read", errno, "Izmenjene beleške se ne mogu pročitati"));
    return;
  }

  // Saving: whatever another workstation stored meanwhile is kept.
  xbase::OpenedArea dosije = openDosije(ws);
  if (!dosije) {
    S_NET();
    return;
  }
  // A row that is gone or locked elsewhere stores nothing from the file.
  if (!dosije->locate(isChild) || !dosije->lockRecord()) {
    C__GRESKA(QStringLiteral("NIJE SNIMLJENO"));
    return;
  }
  const uint32_t row = dosije->recNo();
  // Read under the lock, so it is the row as it stands now, compared with `memo`.
  const QString stored = fromCp1250(dosije->getMemo("NOTES"));
  dosije->putMemo("NOTES", bytesOf(mergedNotes(fromCp1250(edited), memo, stored)));
  // Committed before the unlock, so the merged memo is written before another workstation can lock
  // the row.
  ws.commitAll();
  dosije->unlockRecord(row);
  dosije.close();
  C__PORUKA(QStringLiteral("SNIMLJENO"));
}

}  // namespace kirav::records

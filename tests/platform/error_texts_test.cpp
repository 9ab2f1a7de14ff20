// The error box's exact text for the kinds of failure a user meets on the real engine.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/table.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav {
namespace {

using xbase::OpenMode;
using xbase::Table;

// Each row starts from a sound table T.DBF with a memo field, breaks one thing and shows the
// box: the file, the operation, the engine's sentence and the system's reason, all Serbian; an
// errno without a wording of its own by its number, never in the system's English.
TEST(ErrorTexts, EachKindOfFailureShowsItsBoxText) {
  struct Case {
    std::string name;
    std::function<void(const std::string& table)> fail;
    bool namesMemo;    // the box names the memo file, not the table
    std::string rest;  // the box after the file
  };
  std::vector<Case> cases = {
      {"damaged table",
       [](const std::string& t) {
         test::writeBytes(t, std::string(10, '\x03'));
         Table::open(t, OpenMode::Shared);
       },
       false, "Operacija: otvaranje;Tabela je oštećena: kratko zaglavlje"},
      {"missing memo file",
       [](const std::string& t) {
         std::remove(xbase::memoPathFor(t).c_str());
         Table::open(t, OpenMode::Shared);
       },
       true, "Operacija: otvaranje;Memo fajl tabele nedostaje;Sistem: nema takvog fajla ili foldera"},
      {"EACCES on open",
       [](const std::string& t) {
         faults::failOn(faults::Op::Open, "T.DBF", EACCES);
         Table::open(t, OpenMode::Shared);
       },
       false, "Operacija: otvaranje;Tabela se ne može otvoriti;Sistem: pristup nije dozvoljen"},
      {"ENOSPC on append",
       [](const std::string& t) {
         auto table = Table::open(t, OpenMode::Exclusive);
         faults::failOn(faults::Op::Write, "T.DBF", ENOSPC);
         table->appendBlank();
       },
       false, "Operacija: upis;Zapis se ne može dodati;Sistem: disk je pun"},
      {"EIO on reading the header",
       [](const std::string& t) {
         faults::failOn(faults::Op::Read, "T.DBF", EIO);
         Table::open(t, OpenMode::Shared);
       },
       false,
       "Operacija: čitanje;Zaglavlje tabele se ne može pročitati;Sistem: greška pri čitanju ili upisu na disk"},
      {"EEXIST on create",
       [](const std::string& t) { Table::create(t, {{"IME", 'C', 10}}); },
       false, "Operacija: pravljenje;Fajl tabele već postoji;Sistem: fajl već postoji"},
      {"ENOLCK on a share without a lock service",
       [](const std::string& t) {
         faults::failOn(faults::Op::Lock, "T.DBF", ENOLCK);
         Table::open(t, OpenMode::Shared);
       },
       false, "Operacija: zaključavanje;Fajl se ne može zaključati;Sistem: zaključavanje nije dostupno"},
  };
  // The system's causes one by one, each met on reading the header.
  const std::pair<int, std::string> reasons[] = {
      {EEXIST, "fajl već postoji"},
      {EFBIG, "fajl je prevelik"},
      {ENOMEM, "nema dovoljno memorije"},
      {ENOLCK, "zaključavanje nije dostupno"},
      {ESTALE, "fajl ili folder na serveru više nije dostupan"},
      {EISDIR, "to je folder, a ne fajl"},
      {ENAMETOOLONG, "ime fajla je predugačko"},
      {EXDEV, "fajl se ne može premestiti na drugi disk"},
      {ENOTEMPTY, "folder nije prazan"},
      {EINVAL, "neispravan zahtev"},
      {ETIMEDOUT, "isteklo je vreme čekanja na odgovor"},
      {ELOOP, "previše simboličkih linkova u putanji"},
      {ENXIO, "nema takvog uređaja"},
      {ENODEV, "nema takvog uređaja"},
      {ENOEXEC, "fajl nije program za ovaj sistem"},
      {EOPNOTSUPP, "operacija nije podržana"},
      {EHOSTDOWN, "računar na mreži je isključen"},
      {EHOSTUNREACH, "računar na mreži nije dostupan"},
      {ENETDOWN, "mreža ne radi"},
      {ENETUNREACH, "mreža nije dostupna"},
      {ECONNRESET, "veza je prekinuta"},
      {ECONNABORTED, "veza je prekinuta"},
      {ENETRESET, "veza je prekinuta"},
      {ECONNREFUSED, "veza je odbijena"},
      {EBUSY, "fajl je u upotrebi"},
      {EMFILE, "previše otvorenih fajlova"},
      {EROFS, "sistem fajlova je samo za čitanje"},
      // Without a wording of its own: the number.
      {EPROTO, "sistemska greška " + std::to_string(EPROTO)},
      {200, "sistemska greška 200"},
  };
  for (const auto& [err, reason] : reasons) {
    cases.push_back({"errno " + std::to_string(err),
                     [err = err](const std::string& t) {
                       faults::failOn(faults::Op::Read, "T.DBF", err);
                       Table::open(t, OpenMode::Shared);
                     },
                     false, "Operacija: čitanje;Zaglavlje tabele se ne može pročitati;Sistem: " + reason});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string t = dir.file("T.DBF");
    ASSERT_EQ(Table::create(t, {{"IME", 'C', 10}, {"TEKST", 'M'}}), xbase::LockResult::Ok);
    test::ScriptedScreen screen;
    EXPECT_FALSE(guarded([&] { c.fail(t); }));
    faults::clear();
    ASSERT_EQ(screen.kinds(), "error");
    const std::string file = c.namesMemo ? xbase::memoPathFor(t) : t;
    EXPECT_EQ(screen.calls()[0].text.toStdString(), "GREŠKA U RADU SA FAJLOM;" + file + ";" + c.rest);
  }
}

}  // namespace
}  // namespace kirav

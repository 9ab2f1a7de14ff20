// The error box's exact text for the kinds of failure a user meets on the real engine.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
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
// box: the file, the operation, the engine's sentence and the system's reason, all Serbian, and
// an errno without a Serbian wording in the system's own words.
TEST(ErrorTexts, EachKindOfFailureShowsItsBoxText) {
  struct Case {
    const char* name;
    std::function<void(const std::string& table)> fail;
    bool namesMemo;    // the box names the memo file, not the table
    std::string rest;  // the box after the file
  };
  const std::vector<Case> cases = {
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
      {"an errno without a Serbian wording",
       [](const std::string& t) {
         faults::failOn(faults::Op::Read, "T.DBF", ENXIO);
         Table::open(t, OpenMode::Shared);
       },
       false,
       "Operacija: čitanje;Zaglavlje tabele se ne može pročitati;Sistem: " + std::string(std::strerror(ENXIO))},
  };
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

// The name search's logic: the containment filter, the return of the taken child to the
// register's area, the pick list's help text.
#include "register/name_search.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "platform/screen/guard.h"
#include "platform/xbase/sysio.h"
#include "register/register_tables.h"
#include "register_store.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

using test::RegisterStore;
using test::ScriptedScreen;

const std::vector<test::Child> kKids = {
    {"MARKOVIĆ PETAR", "J", "01"}, {"PETROVIĆ JOVAN", "O", "02"},   {"DAMAR ŽIVKO", "O", "01"},
    {"ŠARIĆ MARKO", "Z", "03"},    {"ANA MARIJA ĐURIĆ", "J", "01"}, {"čokić mara", "O", "02"},
};

// Names in stored order that pass the filter of the word.
QStringList matches(const QString& word) {
  xbase::Workspace ws;
  ws.setFolder(xbase::workspace().folder());
  xbase::WorkArea* lista = ws.use("KARTON.DBF", xbase::OpenMode::Shared, "LISTA");
  lista->setFilter(nameContains(word));
  QStringList out;
  for (lista->goTop(); !lista->eof(); lista->skip()) out << test::text(lista->getText("IME"));
  return out;
}

TEST(NameSearch, ContainsTheWordInAnyCase) {
  RegisterStore store(kKids);
  const struct {
    QString word;
    QStringList names;
  } cases[] = {
      {"mar", {"MARKOVIĆ PETAR", "DAMAR ŽIVKO", "ŠARIĆ MARKO", "ANA MARIJA ĐURIĆ", "čokić mara"}},
      {"MAR", {"MARKOVIĆ PETAR", "DAMAR ŽIVKO", "ŠARIĆ MARKO", "ANA MARIJA ĐURIĆ", "čokić mara"}},
      {"vić", {"MARKOVIĆ PETAR", "PETROVIĆ JOVAN"}},
      {"šarić", {"ŠARIĆ MARKO"}},
      {"đur", {"ANA MARIJA ĐURIĆ"}},
      {"ČOKIĆ", {"čokić mara"}},
      {"žIv", {"DAMAR ŽIVKO"}},
      {"a m", {"ANA MARIJA ĐURIĆ"}},  // a blank inside the word counts
      {"Ć M", {"ŠARIĆ MARKO", "čokić mara"}},
      {"ana  m", {}},
      {"xyz", {}},
      {"ЖИВКО", {}},  // not a CP1250 text: nothing, and no '?' matching
      {"?", {}},
      {"",
       {"MARKOVIĆ PETAR", "PETROVIĆ JOVAN", "DAMAR ŽIVKO", "ŠARIĆ MARKO", "ANA MARIJA ĐURIĆ",
        "čokić mara"}},
      {"\" .OR. .T. .OR. \"", {}},  // only ever data
  };
  for (const auto& c : cases) EXPECT_EQ(matches(c.word), c.names) << c.word.toStdString();
}

TEST(NameSearch, Description) {
  EXPECT_EQ(selectionDescription("mar", "DEONAZIVA"), "Deca čije ime sadrži reč = \"mar\"");
  EXPECT_EQ(selectionDescription(" a b", "DEONAZIVA"), "Deca čije ime sadrži reč = \" a b\"");
  EXPECT_EQ(selectionDescription("mar", "DRUGO"), "Opis selekcije");
}

// The taken child becomes current in the register's order; under a filter that hides it the
// area goes back where it stood and the error box follows; a blank code is no choice.
TEST(NameSearch, GoToTheTakenChild) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  ASSERT_TRUE(openRegisterTables());
  xbase::WorkArea& k = *xbase::workspace().area("KARTON");
  k.setOrder("K_GRUPA");
  k.goTop();
  const uint32_t start = k.recNo();
  EXPECT_TRUE(goToChild(k, RegisterStore::code(3), start));
  EXPECT_EQ(k.recNo(), 4u);
  EXPECT_EQ(k.orderName(k.order()), "K_GRUPA");

  k.setFilter([](const xbase::WorkArea& a) { return a.getText("VRSTA") == "O"; });
  k.goTop();
  const uint32_t here = k.recNo();
  EXPECT_FALSE(goToChild(k, RegisterStore::code(0), here));  // a nursery child
  EXPECT_EQ(k.recNo(), here);
  ASSERT_EQ(screen.kinds(), "error");
  EXPECT_EQ(screen.calls()[0].text, "Greška u podacima");
  screen.clearCalls();

  // Codes match over their full width only: a prefix or a blank code finds nothing.
  EXPECT_FALSE(goToChild(k, std::string(36, ' '), here));
  EXPECT_FALSE(goToChild(k, "", here));
  EXPECT_EQ(screen.kinds(), "");
  EXPECT_FALSE(goToChild(k, RegisterStore::code(1).substr(0, 30), here));
  EXPECT_EQ(screen.kinds(), "error");
  EXPECT_EQ(k.recNo(), here);
  EXPECT_TRUE(goToChild(k, RegisterStore::code(5), here));
  EXPECT_EQ(k.recNo(), 6u);
}

// The pick list opens at the top right of the running modal window (the register), also when
// the system has activated no window.
TEST(NameSearch, PickListAtTheTopRightOfTheRegister) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  QDialog registar;
  registar.setWindowModality(Qt::ApplicationModal);
  registar.setGeometry(100, 50, 900, 600);
  registar.show();
  ASSERT_TRUE(openRegisterTables());
  screen.drive([&](QDialog& list) {
    EXPECT_EQ(list.pos(), QPoint(registar.x() + registar.width() - 345, registar.y()));
    list.reject();
  });
  SELEKCIJA_SPISAK("mar", "DEONAZIVA", "KARTON.DBF");
  EXPECT_EQ(screen.kinds(), "busy-on busy-off window:dialog");
  closeRegisterTables();
}

TEST(NameSearch, HelpBox) {
  ScriptedScreen screen;
  SELEKCIJA_UPUTSTVO();
  ASSERT_EQ(screen.kinds(), "help");
  EXPECT_EQ(screen.calls()[0].title, "POSEBNA SELEKCIJA");
  const QStringList lines = screen.calls()[0].text.split("\r\n");
  ASSERT_EQ(lines.size(), 19);
  EXPECT_EQ(lines[0], "Selekcija, odnosno izdvajanje grupe artikala,");
  EXPECT_EQ(lines[4], " ");
  EXPECT_EQ(lines[8], " ");
  EXPECT_EQ(lines[13], " ");
  EXPECT_EQ(lines[18], "šifru ili oznaku zavezu.");
  EXPECT_FALSE(screen.calls()[0].text.endsWith("\r\n"));
}

// A read error while the list looks for its first match: the busy indicator is taken down
// before the error box, and the list's table is closed.
TEST(NameSearch, ReadErrorTakesTheBusyIndicatorDown) {
  RegisterStore store(kKids);
  ScriptedScreen screen;
  ASSERT_TRUE(openRegisterTables());
  faults::failOn(faults::Op::Read, "KARTON.DBF", EIO, -1, 6);
  guarded([] { SELEKCIJA_SPISAK("mar", "DEONAZIVA", "KARTON.DBF"); });
  faults::clear();
  EXPECT_EQ(screen.kinds(), "busy-on busy-off error");
  EXPECT_EQ(xbase::workspace().area("LISTA"), nullptr);
  EXPECT_EQ(xbase::workspace().current(), xbase::workspace().area("KARTON"));
  closeRegisterTables();
}

}  // namespace
}  // namespace kirav::registar

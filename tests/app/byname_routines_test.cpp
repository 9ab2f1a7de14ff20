// The frame's, register's, notes' and accounts' routines called by name, one after another on
// one small store, as a caller by name reaches them: every call goes through the function
// table, and an error is handed to the by-name error handler as every such caller does.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <unistd.h>

#include "app/byname_registry.h"
#include "common/program_values.h"
#include "common/register_view.h"
#include "platform/byname/error_handler.h"
#include "platform/byname/functions.h"
#include "platform/byname/named_values.h"
#include "platform/files/passwords.h"
#include "platform/maker/quit.h"
#include "platform/text/cp1250.h"
#include "platform/toolkit/driver.h"
#include "platform/xbase/engines.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::app {
namespace {

using byname::Value;
using xbase::OpenMode;
using xbase::workspace;

// fillStore stores the hash of this password for level 1, and the CDEL row types it at the
// password prompt; the two must match for the deletion to go ahead.
const QString kPassword = QStringLiteral("lozinka-1");

// Each test gets a fresh program folder and configuration folder. The program end is replaced, so
// KRAJ and GLAVNI_MENI record their exit code in ends instead of ending the process.
class ByNameRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    registerByNameFunctions();
    // The configuration folder is a temporary one, so what the routines store for the user stays
    // inside the test.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    // The temporary folder serves as the program folder, so the tables are created and checked
    // there through exists and dir.file.
    test::useAsProgramFolder(dir.path());
    years::reset();
    // Each end is recorded and the exit hooks run at once; then the call returns, so the table
    // goes on after KRAJ says yes.
    setProgramEnd([this](int code) {
      ends.push_back(code);
      runExitHooks();
    });
  }
  // Undoes what SetUp and the rows left behind. Open areas are closed first, and the end
  // replacement is removed before the remaining exit hooks run. Program values, the business year
  // and the engines are then reset, so a later test in the same process starts from defaults.
  void TearDown() override {
    workspace().closeAll();
    setProgramEnd({});
    runExitHooks();
    programValues() = ProgramValues{};
    years::reset();
    xbase::engines::reset();
    qunsetenv("KIRAV_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }

  // Two children, ANA (nursery) and MARKO (kindergarten, 1500.00 charged in month 1), each with
  // thirteen account rows and a notes row; the password of level 1 set.
  void fillStore() {
    xbase::Workspace& ws = workspace();
    // Opened exclusively right after the creators made them; all three must open or the fill
    // stops.
    xbase::WorkArea* k = ws.use("KARTON", OpenMode::Exclusive);
    xbase::WorkArea* f = ws.use("FINANS", OpenMode::Exclusive);
    xbase::WorkArea* d = ws.use("DOSIJE", OpenMode::Exclusive);
    ASSERT_TRUE(k && f && d);
    test::appendCard(*k, {test::childCode(1), toCp1250("ANIĆ ANA"), "J", "01"});
    test::appendCard(*k, {test::childCode(2), toCp1250("PETROVIĆ MARKO"), "O", "03"});
    for (int child : {1, 2}) {
      test::appendAccountRows(*f, test::childCode(child));
      test::appendNotesRow(*d, test::childCode(child));
    }
    // ANA's thirteen rows take records 1 to 13, so MARKO's start at 14; record 16 reads back later
    // as month 2.
    f->goTo(15);  // MARKO's month 1
    // Stored as 150000 and read back by name as 1500, as the PROCITAJ_IZ_RACUNA row checks, so the
    // field holds hundredths.
    f->putNumber("ZADUZENJE", 150000);
    // The areas are closed before the indexes are built from the stored files; only KARTON and
    // FINANS are indexed here.
    ws.closeAll();
    test::indexStoreTables(dir.path(), {data::StoreTable::KARTON, data::StoreTable::FINANS});
    // Only the hash of kPassword is stored, for level 1.
    files::storePasswordHash(files::passwordFilePath(), 1, files::hashPassword(kPassword));
  }
  // The register's KARTON area, shared and current, on record recno.
  xbase::WorkArea& karton(uint32_t recno) {
    xbase::WorkArea* k = workspace().area("KARTON");
    // Reuses an open KARTON area or opens one shared. It is then made current, because the
    // routines act on the current area and record.
    if (!k) k = workspace().use("KARTON", OpenMode::Shared);
    workspace().select("KARTON");
    k->goTo(recno);
    return *k;
  }
  bool exists(const std::string& name) const { return sys::exists(dir.file(name)); }
  QString alias() const {
    const xbase::WorkArea* a = workspace().current();
    return a ? QString::fromStdString(a->alias()) : QString();
  }
  static Value named(const char* name) {
    return byname::namedValue(QString::fromLatin1(name)).value_or(Value("<none>"));
  }

  test::TempDir dir, config;
  std::vector<int> ends;
};

TEST_F(ByNameRoutines, EachTakesItsArgumentsAndGivesItsResult) {
  test::ScriptedScreen screen;
  QStringList handled;
  // Installed for the whole table. Each error given to handleError becomes its description text in
  // handled and is answered with an empty Value, which becomes the row's result. Rows that expect
  // an error remove it with takeFirst, because handled must be empty after every row.
  const byname::HandlerScope handler(byname::makeHandler([&](const Value& e) {
    handled << e.object()->get(QStringLiteral("description")).text();
    return Value();
  }));
  // What the register hands over as oBrowse and GetList.
  int rows = 0, elements = 0;
  auto view = std::make_shared<common::RegisterView>();
  // rows counts redraws of the browse's rows and elements counts redisplays of the list, so the
  // CVRSTA, MEMOCARD and CDEL rows can check which of them they caused.
  view->refreshRows = [&] { ++rows; };
  view->refreshElements = [&] { ++elements; };
  const Value browse(browseObject(view));
  // What the callers by name make visible to the routines they call.
  const byname::NamedValue snimljeno(QStringLiteral("snimljeno"), false);
  // These named values exist while the objects are in scope. snimljeno starts false and EDITOR1
  // must turn it true; RADNA.DBF, expected after UZMI_RACUN_IZ_ARHIVE, carries the name given
  // here.
  const byname::NamedValue DBradna(QStringLiteral("DBradna"), QStringLiteral("RADNA"));
  const std::string marko = test::childCode(2);
  const QString editorFile = QString::fromStdString(dir.file("beleska.txt"));
  QString editorTitle, pickList;

  struct Row {
    const char* name;
    std::vector<Value> args;
    // Runs before the call to prepare the store, the current area and the screen's script; empty
    // for rows that need nothing.
    std::function<void()> before;
    // Receives the call's result, or the handler's result when the call threw.
    std::function<void(const Value&)> check;
    // A nullptr skips the comparison of shown kinds, while the empty default requires that nothing
    // was shown.
    const char* screenKinds = "";  // the boxes and windows the call showed
  };
  // The rows run in order on one shared store, and later rows depend on what earlier ones made or
  // changed, so moving or removing a row can break those after it. INDEKSI fills the store, and
  // UZMI_RACUN_IZ_ARHIVE opens the RACUN work table that the XXSAL and read/write rows use. The
  // first CDEL deletes MARKO, so the second CDEL finds one card.
  const std::vector<Row> table = {
      // The store's tables: each creator gives 0 and leaves nothing open.
      {"KARTON_CR", {}, {}, [&](const Value& r) {
         EXPECT_EQ(r, Value(0));
         EXPECT_TRUE(exists("KARTON.DBF") && exists("K_IME.NTX") && exists("K_UPIS.NTX"));
       }},
      {"finans_cr", {}, {}, [&](const Value& r) {
         EXPECT_EQ(r, Value(0));
         EXPECT_TRUE(exists("FINANS.DBF") && exists("F_VEZA.NTX"));
       }},
      {"DOSIJE_CR", {}, {}, [&](const Value& r) {
         EXPECT_EQ(r, Value(0));
         EXPECT_TRUE(exists("DOSIJE.DBF") && exists("DOSIJE.DBT"));
       }},
      {"SISTEM_CR", {}, {}, [&](const Value& r) {
         EXPECT_EQ(r, Value(0));
         EXPECT_EQ(test::storedCount(dir.path(), "SISTEM"), 1u);
         EXPECT_TRUE(workspace().areas().empty());
       }},
      // The index rebuild, silent and asked.
      {"INDEKSI", {}, [&] {
         // The store is filled only now, after the four creators made empty tables; one index file
         // is then removed, so INDEKSI has to rebuild it.
         fillStore();
         ::unlink(dir.file("K_GRUPA.NTX").c_str());
       },
       [&](const Value& r) {
         EXPECT_EQ(r, Value(true));
         EXPECT_TRUE(exists("K_GRUPA.NTX"));
         EXPECT_TRUE(workspace().areas().empty());
       }},
      {"INDEKSIRANJE", {}, [&] {
         ::unlink(dir.file("F_VEZA.NTX").c_str());
         // The yes answers the single question INDEKSIRANJE asks; unlike INDEKSI, it returns an
         // empty Value.
         screen.yes();
       },
       [&](const Value& r) {
         EXPECT_EQ(r, Value());
         EXPECT_TRUE(exists("F_VEZA.NTX"));
         EXPECT_EQ(screen.callsOf("question").size(), 1u);
       },
       nullptr},
      // Service types: a code's name, and a name's code into the current card.
      {"VRSTA", {"O"}, {}, [](const Value& r) { EXPECT_EQ(r, Value("OBDANIŠTE")); }},
      {"VRSTA", {"j"}, {}, [](const Value& r) { EXPECT_EQ(r, Value("")); }},
      {"VRSTA", {5}, {}, [](const Value& r) { EXPECT_EQ(r, Value("")); }},
      {"CVRSTA", {"  ZABAVIŠTE ", browse}, [&] { ASSERT_TRUE(karton(1).lockRecord()); },
       [&](const Value& r) {
         EXPECT_EQ(r, Value());
         // The name is given with spaces around it and must still store code Z in the locked
         // current card; the lock is released afterwards, so later rows can take the record.
         EXPECT_EQ(workspace().area("KARTON")->getText("VRSTA"), "Z");
         EXPECT_EQ(elements, 1);
         workspace().area("KARTON")->unlockAll();
       }},
      // The name pick list: the child taken becomes current; the word and kind not given are
      // "A" and "DEONAZIVA".
      {"SELEKCIJA_SPISAK", {"MAR", Value(), Value(), "KARTON.DBF"},
       [&] {
         karton(1);
         screen.drive([](toolkit::Driver& d) { d.press(QStringLiteral("bUzmi")); });
       },
       [&](const Value& r) {
         EXPECT_EQ(r, Value());
         EXPECT_EQ(alias(), "KARTON");
         // Record 2 is MARKO, the child matching MAR, so taking the row moved KARTON off ANA on
         // record 1; the pick list's LISTA area is closed again.
         EXPECT_EQ(workspace().current()->recNo(), 2u);
         EXPECT_EQ(workspace().area("LISTA"), nullptr);
       },
       "busy-on busy-off window:dialog"},
      {"SELEKCIJA_SPISAK", {Value(), Value(), Value(), "KARTON.DBF"},
       [&] {
         karton(1);
         screen.drive([&](toolkit::Driver& d) {
           // With no word given, the list shows the two children whose names contain A, and its
           // description names that word; bExit leaves ANA current.
           pickList = d.text(QStringLiteral("oOpis")) + u'|' +
                      QString::number(d.rows(QStringLiteral("oBrowse")));
           d.press(QStringLiteral("bExit"));
         });
       },
       [&](const Value&) {
         EXPECT_EQ(pickList, QStringLiteral("Deca čije ime sadrži reč = \"A\"|2"));
         EXPECT_EQ(workspace().current()->recNo(), 1u);
       },
       "busy-on busy-off window:dialog"},
      // The notes card of the current child, and the editor on a file of the caller's.
      {"MEMOCARD", {browse, browse},
       [&] {
         karton(2);
         rows = elements = 0;
         screen.drive([](QDialog& d) { d.findChild<QPushButton*>("exit")->click(); });
       },
       [&](const Value& r) {
         EXPECT_EQ(r, Value());
         // After the call, the notes row of record 2 holds MARKO's name. Both the browse and the
         // list are passed, yet neither is refreshed.
         EXPECT_TRUE(fromCp1250(test::storedText(dir.path(), "DOSIJE", 2, "NOTES"))
                         .contains(QStringLiteral("PETROVIĆ MARKO")));
         EXPECT_EQ(rows + elements, 0);  // the browse and list are not used
       },
       "window:editor beep"},
      {"EDITOR1", {editorFile, "", "BELEŠKA"},
       [&] {
         test::writeBytes(editorFile.toStdString(), "stari tekst");
         screen.drive([&](QDialog& d) {
           // The title, the new file content and snimljeno turning true are checked after snimi
           // saves the edited text.
           editorTitle = d.windowTitle();
           d.findChild<QPlainTextEdit*>("oMLE")->setPlainText(QStringLiteral("novi tekst"));
           d.findChild<QPushButton*>("snimi")->click();
         });
       },
       [&](const Value& r) {
         EXPECT_EQ(r, Value());
         EXPECT_EQ(editorTitle, QStringLiteral("DOSIJE:  BELEŠKA"));
         EXPECT_EQ(test::readBytes(editorFile.toStdString()), "novi tekst");
         EXPECT_EQ(named("snimljeno"), Value(true));
       },
       "window:editor beep"},
      // The account work copy of MARKO, its footer and its row buffer.
      {"UZMI_RACUN_IZ_ARHIVE", {QString::fromStdString(marko)}, [&] { workspace().closeAll(); },
       [&](const Value& r) {
         EXPECT_EQ(r, Value(true));
         EXPECT_EQ(alias(), "RACUN");
         // The RACUN work table holds MARKO's thirteen account rows and is current, so the rows
         // below act on it.
         EXPECT_EQ(workspace().current()->lastRec(), 13u);
         EXPECT_TRUE(exists("RADNA.DBF"));
       }},
      {"XXSAL", {Value()}, {},
       [](const Value& r) { EXPECT_EQ(r, Value("KUPAC     ;DUGUJE    ")); }},
      {"XXSAL", {7}, {}, [](const Value& r) { EXPECT_EQ(r, Value("KUPAC     ;DUGUJE    ")); }},
      {"XXSAL", {1}, {}, [&](const Value& r) {
         // Given 1, the text must show MARKO's 1,500.00 twice and leave the pointer on record 1;
         // an empty argument or 7 gives only the two headings.
         EXPECT_EQ(r.text().count(QStringLiteral("1,500.00")), 2) << r.text().toStdString();
         EXPECT_EQ(workspace().current()->recNo(), 1u);
       }},
      {"PROCITAJ_IZ_RACUNA", {}, [&] { workspace().current()->goTo(2); },
       [&](const Value& r) {
         EXPECT_EQ(r, Value());
         EXPECT_EQ(named("xVEZA"), Value(QString::fromStdString(marko)));
         EXPECT_EQ(named("xMESEC"), Value(1));
         EXPECT_EQ(named("xZADUZENJE"), Value(1500));
         // xREC keeps the archive record the row came from: 15, the one fillStore charged, while
         // the row read is RACUN's record 2.
         EXPECT_EQ(named("xREC"), Value(15));
         EXPECT_TRUE(named("xDAT_UPLATE").isDate());
         // The changed buffer is written back by ZAPISI_U_RACUN below, after PONISTI_STAVKU has
         // cleared the row.
         byname::setNamedValue(QStringLiteral("xOPIS"), QStringLiteral("IZMENA"));
       }},
      {"PONISTI_STAVKU", {}, {}, [&](const Value&) {
         // The cancelled row's VEZA starts with "**** " and its charge is 0, but REC still links
         // it to archive record 15.
         EXPECT_EQ(workspace().current()->getText("VEZA").substr(0, 5), "**** ");
         EXPECT_EQ(workspace().current()->getNumber("ZADUZENJE"), 0);
         EXPECT_EQ(workspace().current()->getNumber("REC"), 15);
       }},
      {"ZAPISI_U_RACUN", {}, {}, [&](const Value&) {
         EXPECT_EQ(workspace().current()->getText("VEZA"), marko);
         // The buffer, with OPIS padded to the field width, goes back into the row and restores
         // the cancelled values; the named values are then released.
         EXPECT_EQ(workspace().current()->getText("OPIS"), "IZMENA      ");
         EXPECT_EQ(workspace().current()->getNumber("ZADUZENJE"), 150000);
         EXPECT_EQ(named("xVEZA"), Value("<none>"));  // the buffer is released
       }},
      // A write without a read: the run-time error goes to the handler.
      {"ZAPISI_U_RACUN", {}, {}, [&](const Value&) {
         // The second call finds the buffer released and throws; the loop hands the error to the
         // handler, and the message names xVEZA.
         EXPECT_EQ(handled.takeFirst(),
                   "GREŠKA U RADU PROGRAMA;ZAPISI_U_RACUN: nema vrednosti xVEZA");
       }},
      {"VRATI_RACUN_U_ARHIVU", {QString::fromStdString(marko)}, {}, [&](const Value& r) {
         EXPECT_EQ(r, Value(true));
         EXPECT_EQ(workspace().area("RACUN"), nullptr);
         // The work table is closed and its change reached FINANS: record 15's OPIS now reads
         // IZMENA.
         EXPECT_EQ(test::storedText(dir.path(), "FINANS", 15, "OPIS"), "IZMENA      ");
       }},
      {"PROCITAJ_IZ_ARHIVE", {},
       [&] { workspace().use("FINANS", OpenMode::Shared, "ARHIVA")->goTo(16); },
       [&](const Value&) {
         EXPECT_EQ(named("xREC"), Value(16));
         EXPECT_EQ(named("xMESEC"), Value(2));
         // 200.5 set by name is stored as 20050 hundredths; the record lock is taken before
         // ZAPISI_U_ARHIVU writes.
         byname::setNamedValue(QStringLiteral("xUPLATA"), 200.5);
         ASSERT_TRUE(workspace().current()->lockRecord());
       }},
      {"ZAPISI_U_ARHIVU", {}, {}, [&](const Value&) {
         EXPECT_EQ(alias(), "ARHIVA");
         workspace().closeAll();
         // Read from the stored file after the areas are closed: UPLATA is 20050 and REC stays 16.
         EXPECT_EQ(test::storedNumber(dir.path(), "FINANS", 16, "UPLATA"), 20050);
         EXPECT_EQ(test::storedNumber(dir.path(), "FINANS", 16, "REC"), 16);
       }},
      // The statement of the current child; the browse passed after the mode is not taken.
      {"RACUN_STAMPA", {Value(), browse},
       [&] {
         karton(2);
         screen.choose(screen::PrintChoice::Close);
       },
       [&](const Value&) {
         // The print choice is closed without printing, and the current area is KARTON again
         // afterwards.
         EXPECT_EQ(screen.calls().at(0).title, "RACUN");
         EXPECT_EQ(alias(), "KARTON");
       },
       "print-choice"},
      // Deleting the current card: the browse redrawn, the list redisplayed.
      {"CDEL", {browse, browse},
       [&] {
         karton(2);
         rows = elements = 0;
         // Yes to the question, then kPassword at the prompt.
         screen.yes().password(kPassword);
       },
       [&](const Value& r) {
         EXPECT_EQ(r, Value(true));
         EXPECT_EQ(test::storedCount(dir.path(), "KARTON"), 1u);
         // Card 2 and MARKO's account rows are gone: 26 - 13 = 13 rows left, and the browse and
         // the list are each refreshed once.
         EXPECT_EQ(test::storedCount(dir.path(), "FINANS"), 13u);
         EXPECT_EQ(rows, 1);
         EXPECT_EQ(elements, 1);
       },
       nullptr},
      // A wrong argument goes to the handler; nothing is asked or deleted.
      {"CDEL", {"oBrowse", browse}, {}, [&](const Value& r) {
         EXPECT_EQ(r, Value());
         // A string in the first position is reported to the handler, and nothing is deleted.
         EXPECT_EQ(handled.takeFirst(),
                   "GREŠKA U RADU PROGRAMA;CDEL: argument 1 mora biti objekat");
         EXPECT_EQ(test::storedCount(dir.path(), "KARTON"), 1u);
       }},
      // The frame: the exit asked, start-up's steps, the program run.
      {"KRAJ", {}, [&] { screen.no(); }, [&](const Value&) { EXPECT_TRUE(ends.empty()); },
       "question"},
      {"KRAJ", {}, [&] { screen.yes(); },
       [&](const Value&) { EXPECT_EQ(ends, std::vector<int>{0}); }, "question"},
      {"APPSYS", {},
       [&] {
         ends.clear();
         test::writeBytes(dir.file("ADSNO"), "");
         programValues().APLIKACIJA.clear();
       },
       [&](const Value& r) {
         EXPECT_EQ(r, Value());
         // With ADSNO present, APPSYS sets APLIKACIJA to LOC and does not end the program; ends
         // was cleared after KRAJ's yes.
         EXPECT_EQ(programValues().APLIKACIJA, "LOC");
         EXPECT_TRUE(ends.empty());
       }},
      {"DBESYS", {}, [] { xbase::engines::reset(); },
       [&](const Value&) {
         EXPECT_EQ(xbase::engines::defaultEngine(), "DBFNTX");
         EXPECT_TRUE(ends.empty());
       }},
      {"GLAVNI_MENI", {"a", "b", "c", "d"},
       [&] {
         workspace().closeAll();
         screen.drive([](toolkit::Driver& d) { d.choose(QStringLiteral("oMenu_KRAJ")); });
       },
       [&](const Value&) {
         // Choosing oMenu_KRAJ ends with code 0; the year is 2001 and one dialog window was shown.
         EXPECT_EQ(ends, std::vector<int>{0});
         EXPECT_EQ(programValues().GODINA_RADA, 2001);
         EXPECT_EQ(screen.callsOf("window:dialog").size(), 1u);  // the main window
       },
       nullptr},
  };

  // Each row starts with an empty call log and runs its set-up, then calls through the function
  // table. An exception goes to byname::handleError, whose result is what check receives, as any
  // by-name caller would get it.
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    screen.clearCalls();
    if (row.before) row.before();
    Value result;
    try {
      result = byname::functions().call(QString::fromLatin1(row.name),
                                        byname::Args(row.args.data(), row.args.size()));
    } catch (...) {
      result = byname::handleError(std::current_exception());
    }
    row.check(result);
    // Every scripted answer must have been used, so a row that asked fewer questions than were
    // scripted fails here.
    EXPECT_TRUE(screen.scriptDone());
    if (row.screenKinds) {
      EXPECT_EQ(screen.kinds().toStdString(), std::string(row.screenKinds));
    }
    // An error a row did not take out fails here; the list is cleared, so that error does not fail
    // every later row as well.
    EXPECT_TRUE(handled.isEmpty()) << handled.join('\n').toStdString();
    handled.clear();
  }
}

}  // namespace
}  // namespace kirav::app

// The educator assignment's update over the register's KARTON work area, without a window.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/screen/guard.h"
#include "platform/xbase/sysio.h"
#include "records/educators.h"
#include "store_fixture.h"
#include "platform/text/cp1250.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::records {
namespace {


class Educators : public ::testing::Test {
 protected:
  // Cards of type J in the groups given, then one card of type O group "1".
  void addGroups(const QStringList& groups) {
    for (const QString& g : groups)
      store.addCard({{"IME", "DETE " + g}, {"VRSTA", "J"}, {"GRUPA", g}, {"VASP_1", "STARA"}});
    store.addCard({{"IME", "DETE O"}, {"VRSTA", "O"}, {"GRUPA", "1"}, {"VASP_1", "STARA"}});
  }
  // The cards whose VASP_1 now holds `name`, by group ("O" for the other type's card).
  QStringList groupsWith(const QString& name) {
    QStringList out;
    const uint32_t n = store.count("KARTON");
    for (uint32_t r = 1; r <= n; ++r) {
      if (store.field("KARTON", r, "VASP_1") != toCp1250(name.leftJustified(30))) continue;
      out << (store.field("KARTON", r, "VRSTA") == "O"
                  ? QStringLiteral("O")
                  : QString::fromStdString(store.field("KARTON", r, "GRUPA")));
    }
    return out;
  }
  void update(const QString& type, const QString& group, const QString& v1 = "NOVA",
              const QString& v2 = "DRUGA") {
    guarded([&] {
      updateEducators(store.karton(), type.leftJustified(16), group, v1.leftJustified(30),
                      v2.leftJustified(30), [this] {
                        ++redisplays;
                        atRedisplay = screen.kinds();
                      });
    });
  }

  test::Store store;
  test::ScriptedScreen screen;
  int redisplays = 0;
  QString atRedisplay;  // the screen's calls when the browse was redisplayed
};

TEST_F(Educators, GroupsAreComparedAsWholeTrimmedTexts) {
  const QStringList groups = {"1 ", " 1", "10", "15", "19", "21", "01"};
  struct Case {
    QString type, group;
    QStringList written;
  } cases[] = {
      {"JASLICE", "1 ", {"1 ", " 1"}},
      {"JASLICE", " 1", {"1 ", " 1"}},
      {"JASLICE", "01", {"01"}},
      {"JASLICE", "19", {"19"}},
      {"OBDANIŠTE", "1", {"O"}},
      {"ZABAVIŠTE", "1", {}},
  };
  // One update per case, each with its own educator name.
  addGroups(groups);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.type + " /" + c.group + "/").toStdString());
    const QString name = QStringLiteral("VASPITAČ %1").arg(++n);
    screen.clearCalls();
    update(c.type, c.group, name);
    EXPECT_EQ(groupsWith(name), c.written);
    // The rows are redisplayed under the indicator and stand 0.3 s before it goes.
    EXPECT_EQ(atRedisplay, "busy-on");
    EXPECT_EQ(screen.kinds(), "busy-on pause busy-off information");
    EXPECT_EQ(screen.calls()[1].text, "300");
    EXPECT_EQ(screen.calls().back().text, "IZMENJENO");
    EXPECT_EQ(screen.calls().back().title, "OK");
  }
  EXPECT_EQ(redisplays, int(std::size(cases)));
}

TEST_F(Educators, TheRegistersFilterAndPositionAndTheHeldCard) {
  addGroups({"03", "03", "03"});
  xbase::WorkArea& k = store.karton();
  // The register lists only the service type O: no J card is reached.
  k.setFilter([](const xbase::WorkArea& a) { return a.getText("VRSTA") == "O"; });
  k.goTo(4);
  update("JASLICE", "03");
  EXPECT_TRUE(groupsWith("NOVA").isEmpty());
  EXPECT_EQ(screen.calls().back().text, "IZMENJENO");
  EXPECT_EQ(k.recNo(), 4u);  // its first (and only) record

  // A filter hiding card 2: cards 1 and 3 are written; the chosen card 3, locked by the form,
  // is written under that lock and stays locked.
  k.setFilter([](const xbase::WorkArea& a) { return a.recNo() != 2; });
  k.goTo(3);
  ASSERT_TRUE(k.lockRecord());
  k.goTo(1);
  ASSERT_TRUE(k.lockRecord());  // a deleted card of the group is written like the others
  k.deleteRecord();
  k.unlockRecord(1);
  update("JASLICE", "03", "NOVA", "");
  EXPECT_EQ(store.field("KARTON", 1, "VASP_1"), toCp1250(QString("NOVA").leftJustified(30)));
  EXPECT_EQ(store.field("KARTON", 2, "VASP_1"), toCp1250(QString("STARA").leftJustified(30)));
  EXPECT_EQ(store.field("KARTON", 3, "VASP_1"), toCp1250(QString("NOVA").leftJustified(30)));
  EXPECT_EQ(store.field("KARTON", 3, "VASP_2"), std::string(30, ' '));
  EXPECT_TRUE(k.isLocked(3));
  EXPECT_FALSE(k.isLocked(1));
  EXPECT_EQ(k.recNo(), 1u);
}

TEST_F(Educators, ACardHeldByAnotherWorkstationIsCountedNotSkippedSilently) {
  addGroups({"05", "05", "05"});
  test::LockHolder holder({"record", store.dir().file("KARTON.DBF"), "2"});
  ASSERT_TRUE(holder.ready()) << holder.reply();
  update("JASLICE", "05");
  EXPECT_EQ(groupsWith("NOVA"), QStringList({"05", "05"}));
  EXPECT_EQ(store.field("KARTON", 2, "VASP_1"), toCp1250(QString("STARA").leftJustified(30)));
  EXPECT_EQ(screen.kinds(), "busy-on pause busy-off error");
  const QString text = screen.calls().back().text;
  EXPECT_TRUE(text.contains("Izmenjeno kartona: 2")) << text.toStdString();
  EXPECT_TRUE(text.contains("Nije izmenjeno kartona: 1")) << text.toStdString();
  EXPECT_FALSE(text.startsWith("IZMENJENO"));
}

TEST_F(Educators, TypeAndGroupAreRequired) {
  addGroups({"07"});
  store.karton().goTo(2);
  for (const auto& [type, group] : {std::pair<QString, QString>{"", "07"}, {"JASLICE", "  "}}) {
    screen.clearCalls();
    update(type, group);
    EXPECT_EQ(screen.kinds(), "error");
    EXPECT_EQ(screen.calls()[0].text, "Moraju se upisati vrsta i grupa");
    EXPECT_EQ(screen.calls()[0].title, "STOP");
  }
  EXPECT_TRUE(groupsWith("NOVA").isEmpty());
  EXPECT_EQ(redisplays, 0);
  EXPECT_EQ(store.karton().recNo(), 2u);
}

TEST_F(Educators, AFailedWriteEndsWithAnErrorBoxAndNoSuccess) {
  addGroups({"08", "08"});
  faults::failOn(faults::Op::Write, "KARTON.DBF", EIO);
  update("JASLICE", "08");
  faults::clear();
  EXPECT_EQ(screen.kinds(), "busy-on busy-off error");
  EXPECT_TRUE(screen.calls().back().text.contains("KARTON.DBF")) << screen.calls().back().text.toStdString();
  EXPECT_EQ(groupsWith("NOVA"), QStringList());
  EXPECT_FALSE(store.karton().isLocked(1));  // the failed card's lock is not left behind
}

}  // namespace
}  // namespace kirav::records

// Damaged tables and indexes met by the register window: the error box names the file and the
// window never hangs or grows without bound.
#include <gtest/gtest.h>

#include "platform/screen/guard.h"
#include "platform/text/cp1250.h"
#include "register/register_window.h"
#include "register_store.h"
#include "support/ntx_pages.h"
#include "support/scripted_screen.h"

namespace kirav::registar {
namespace {

using test::Child;
using test::NtxItem;
using test::ntxPageAt;
using test::RegisterStore;
using test::ScriptedScreen;
using toolkit::Driver;
using toolkit::Key;

// Three children of the kindergarten before the only one of the creche, in name order.
const std::vector<Child> kKids = {
    {"ANA", "O", "01"}, {"BOJAN", "O", "01"}, {"CECA", "O", "02"}, {"DRAGAN", "J", "01"}};

NtxItem entry(const char* name, uint32_t recno) { return {0, recno, toCp1250(name)}; }

void writeNameIndex(const RegisterStore& store, uint32_t root,
                    const std::vector<std::vector<NtxItem>>& pages) {
  test::writeBytes(store.file("K_IME.NTX"), test::ntxFile("IME", 30, root, pages));
}

// The run showed one error box, naming the file, after the calls before it.
void expectErrorNaming(const ScriptedScreen& screen, const QString& kinds, const std::string& file) {
  EXPECT_EQ(screen.kinds(), kinds);
  auto errors = screen.callsOf("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].text.contains(QString::fromStdString(file))) << errors[0].text.toStdString();
}

// ANA after CECA: looking for a child of the creche, the list steps from CECA back to ANA,
// and once went round from there for ever.
TEST(RegisterDamagedFiles, NameIndexKeysOutOfOrder) {
  RegisterStore store(kKids);
  writeNameIndex(store, ntxPageAt(0), {{entry("BOJAN", 2), entry("CECA", 3), entry("ANA", 1), {}}});
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    d.press("bJaslice");
    if (d.isOpen()) d.key(Key::Esc);
  });
  REGISTAR_BROWSER();
  expectErrorNaming(screen, "window:dialog error", store.file("K_IME.NTX"));
}

// One leaf listed twice by the root: the browse once kept every record of every listing.
TEST(RegisterDamagedFiles, NameIndexPageReachedTwice) {
  RegisterStore store(kKids);
  writeNameIndex(store, ntxPageAt(1),
                 {{entry("ANA", 1), entry("BOJAN", 2), {}},
                  {{ntxPageAt(0), 3, toCp1250("CECA")}, {ntxPageAt(0), 0, ""}}});
  ScriptedScreen screen;
  screen.drive([](Driver& d) {
    if (d.isOpen()) d.key(Key::Esc);
  });
  REGISTAR_BROWSER();
  expectErrorNaming(screen, "window:dialog error", store.file("K_IME.NTX"));
}

// The header length 2 bytes short: every card would be read, and written, 2 bytes early.
TEST(RegisterDamagedFiles, CardTableHeaderShortOfItsFields) {
  RegisterStore store(kKids);
  std::string b = test::readBytes(store.file("KARTON.DBF"));
  b[8] = static_cast<char>(static_cast<unsigned char>(b[8]) - 2);
  test::writeBytes(store.file("KARTON.DBF"), b);
  ScriptedScreen screen;
  guarded([] { REGISTAR_BROWSER(); });  // as the menu runs it
  expectErrorNaming(screen, "error", store.file("KARTON.DBF"));
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

}  // namespace
}  // namespace kirav::registar

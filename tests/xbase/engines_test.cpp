/*
 * Tests the engines registry, where components are loaded hidden or visible and compounds are
 * built from two loaded components. The fixture resets the shared registry before and after each
 * test. The tests cover the local and server start-up sequences, exact name matching, and failures
 * that return false without adding an entry.
 */
#include "platform/xbase/engines.h"

#include <gtest/gtest.h>

namespace kirav::xbase {
namespace {

using engines::Engine;

class Engines : public ::testing::Test {
 protected:
  void SetUp() override { engines::reset(); }
  void TearDown() override { engines::reset(); }
};

TEST_F(Engines, LocalAndServerStartUpSequences) {
  // Local mode: every component hidden, the compound the default.
  EXPECT_TRUE(engines::load("FOXDBE", true));
  EXPECT_TRUE(engines::load("CDXDBE", true));
  EXPECT_TRUE(engines::build("FOXCDX", "FOXDBE", "CDXDBE"));
  EXPECT_TRUE(engines::load("DBFDBE", true));
  EXPECT_TRUE(engines::load("NTXDBE", true));
  EXPECT_TRUE(engines::build("DBFNTX", "DBFDBE", "NTXDBE"));
  EXPECT_TRUE(engines::setDefault("DBFNTX"));
  EXPECT_EQ(engines::defaultEngine(), "DBFNTX");
  // Each entry gives the name, whether it was loaded hidden, and whether it is a compound, in load
  // and build order.
  EXPECT_EQ(engines::loaded(), (std::vector<Engine>{{"FOXDBE", true, false},
                                                    {"CDXDBE", true, false},
                                                    {"FOXCDX", false, true},
                                                    {"DBFDBE", true, false},
                                                    {"NTXDBE", true, false},
                                                    {"DBFNTX", false, true}}));
  // A hidden component is not usable directly, but the compound built from it is.
  EXPECT_FALSE(engines::usable("DBFDBE"));
  EXPECT_TRUE(engines::usable("DBFNTX"));
  EXPECT_FALSE(engines::isLoaded("ADSDBE"));

  // Server mode adds the server engine, visible, as the default; DBFNTX stays loaded.
  engines::reset();
  for (const char* n : {"FOXDBE", "CDXDBE"}) EXPECT_TRUE(engines::load(n, true));
  for (const char* n : {"DBFDBE", "NTXDBE", "ADSDBE"}) EXPECT_TRUE(engines::load(n, false));
  EXPECT_TRUE(engines::build("DBFNTX", "DBFDBE", "NTXDBE"));
  EXPECT_TRUE(engines::setDefault("ADSDBE"));
  EXPECT_EQ(engines::defaultEngine(), "ADSDBE");
  EXPECT_TRUE(engines::usable("DBFNTX"));
  // In server mode DBFDBE is loaded visible, so it is usable directly.
  EXPECT_TRUE(engines::usable("DBFDBE"));
}

TEST_F(Engines, NamesCompareExactlyAndFailuresAreReported) {
  EXPECT_TRUE(engines::load("DBFDBE", true));
  // Matching is case- and whitespace-sensitive, with no prefix match.
  for (const char* other : {"dbfdbe", "DBF", "DBFDBE ", " DBFDBE", "NTXDBE", ""})
    EXPECT_FALSE(engines::isLoaded(other)) << '"' << other << '"';
  EXPECT_TRUE(engines::isLoaded("DBFDBE"));

  EXPECT_FALSE(engines::load("XYZDBE", false));                 // unknown
  // NTXDBE is not loaded yet, so the build fails.
  EXPECT_FALSE(engines::build("DBFNTX", "DBFDBE", "NTXDBE"));   // a part is missing
  EXPECT_FALSE(engines::build("DBFCDX", "DBFDBE", "CDXDBE"));   // no such compound
  EXPECT_FALSE(engines::setDefault("DBFDBE"));                  // hidden
  EXPECT_FALSE(engines::setDefault("FOXCDX"));                  // not loaded
  EXPECT_EQ(engines::defaultEngine(), "");

  engines::failLoad("NTXDBE");
  EXPECT_FALSE(engines::load("NTXDBE", true));
  EXPECT_FALSE(engines::isLoaded("NTXDBE"));
  // The failed load added no entry: only DBFDBE stays loaded.
  EXPECT_EQ(engines::loaded().size(), 1u);
}

}  // namespace
}  // namespace kirav::xbase

// Children's codes numbered once each: numbers in the order added, found again whatever order
// the lookups come in (the guess of the next number right or wrong), room made past the
// expected count, and no number for a code never added or of another width.
#include "charges/child_codes.h"

#include <gtest/gtest.h>

#include "support/store_builder.h"

namespace kirav::charges {
namespace {

TEST(ChildCodes, NumbersFoundInAnyOrder) {
  // Room for 2 at first: the table grows several times on the way to 1000.
  ChildCodes codes(36, 2);
  const std::string blank(36, ' ');
  EXPECT_EQ(codes.add(blank), 0u);
  for (int i = 1; i < 1000; ++i) ASSERT_EQ(codes.add(test::childCode(i)), static_cast<uint32_t>(i));
  EXPECT_EQ(codes.add(test::childCode(500)), 500u);  // known: its number again
  EXPECT_EQ(codes.size(), 1000u);

  // In order (each the guessed next), backwards and by strides (none guessed), then again.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 1; i < 1000; ++i) ASSERT_EQ(codes.find(test::childCode(i)), static_cast<uint32_t>(i));
    for (int i = 999; i >= 1; --i) ASSERT_EQ(codes.find(test::childCode(i)), static_cast<uint32_t>(i));
    for (int i = 7; i < 1000; i += 37) ASSERT_EQ(codes.find(test::childCode(i)), static_cast<uint32_t>(i));
  }
  EXPECT_EQ(codes.find(blank), 0u);

  for (const std::string& absent : {test::childCode(1000), test::childCode(0), std::string(35, ' ') + "x",
                                    test::childCode(1).substr(0, 35), test::childCode(1) + " "}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(codes.find(absent), ChildCodes::kNone);
  }
  EXPECT_EQ(codes.add(test::childCode(1) + " "), ChildCodes::kNone);
  EXPECT_EQ(codes.size(), 1000u);
}

}  // namespace
}  // namespace kirav::charges

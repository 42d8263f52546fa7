/*
 * Checks that alerts and exits go through hooks when they are set: the alert hook gets texts that
 * are already formatted, and without an exit hook AppExit ends the process with its code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Alert.h"

TEST(Alert, HookSeesFormattedTexts) {
  std::vector<std::string> seen;
  SetAlertHook([&](const std::string& text) { seen.push_back(text); });
  ShowAlert("Start up options loading error!");
  ShowAlertHex(0xBEEF);
  ShowAlertInt(-7);
  // The hooks are global, so each test clears the one it set before it asserts.
  SetAlertHook(nullptr);
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ("Start up options loading error!", seen[0]);
  EXPECT_EQ("BEEF", seen[1]);
  EXPECT_EQ("-7", seen[2]);
}

TEST(Alert, ExitHookReceivesCode) {
  int code = -1;
  SetExitHook([&](int c) { code = c; });
  AppExit(2);
  SetExitHook(nullptr);
  EXPECT_EQ(2, code);
}

TEST(AlertDeathTest, ExitWithoutHookEndsProcess) {
  EXPECT_EXIT(AppExit(3), testing::ExitedWithCode(3), "");
}

/*
 * Checks that the window frame options are kept as DWORDs in the Options subkey and read back
 * unchanged, and that saving the game's settings, which writes its own key, leaves them in place.
 * The second test writes the store text directly, so each case changes only the four frame values,
 * and any case whose frame is missing, zero, not a DWORD or far off must load as nothing.
 */
#include "StoreFixture.h"
#include "uGameSettings.h"
#include "uWindowOptions.h"

#include <gtest/gtest.h>

using WindowOptions = TStoreTest;

// Kept as DWORDs of their own key, read back the same, and the game's
// settings neither see nor lose them.
TEST_F(WindowOptions, AreKeptInTheOptionsKeyBesideTheSettings) {
  // With no store at all there is no frame to load.
  EXPECT_FALSE(LoadWindowOptions().has_value());
  TGameSettings Settings;
  Settings.GamesPlayed = 7;
  Settings.SaveToRegistry();
  // The fields run left, top, width, height, maximized, full screen: 1280 is stored as
  // dword:00000500 and -20 as its two's complement dword:ffffffec.
  const TWindowOptions Kept{-20, 35, 1280, 900, true, false};
  ASSERT_TRUE(SaveWindowOptions(Kept));
  EXPECT_EQ(LoadWindowOptions(), Kept);
  const std::string Store = ReadStore();
  EXPECT_NE(Store.find("[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Options]"),
            std::string::npos)
      << Store;
  EXPECT_NE(Store.find("\"WindowWidth\"=dword:00000500"), std::string::npos) << Store;
  EXPECT_NE(Store.find("\"WindowLeft\"=dword:ffffffec"), std::string::npos) << Store;
  EXPECT_NE(Store.find("\"WindowMaximized\"=dword:00000001"), std::string::npos) << Store;
  // The settings write their own key only.
  Settings.SaveToRegistry();
  // Saving the settings again, after the window options, must not drop them.
  EXPECT_EQ(LoadWindowOptions(), Kept);
  TGameSettings Loaded;
  Loaded.LoadFromRegistry();
  // The settings still read back their own value from their own key.
  EXPECT_EQ(Loaded.GamesPlayed, 7);
}

// What cannot be a window's frame is as if nothing was kept.
TEST_F(WindowOptions, UnusableValuesAreIgnored) {
  // Rest is the same in every case, maximized 0 and full screen 1, so only the frame values decide
  // each case.
  const std::string Head = "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Options]\n";
  const std::string Rest = "\"WindowMaximized\"=dword:00000000\n"
                           "\"WindowFullScreen\"=dword:00000001\n";
  const struct {
    const char *What;
    std::string Values;
    bool Usable;
  } Cases[] = {
      {"all there",
       "\"WindowLeft\"=dword:0000000a\n\"WindowTop\"=dword:00000014\n"
       "\"WindowWidth\"=dword:00000400\n\"WindowHeight\"=dword:00000300\n",
       true},
      {"no width",
       "\"WindowLeft\"=dword:0000000a\n\"WindowTop\"=dword:00000014\n"
       "\"WindowHeight\"=dword:00000300\n",
       false},
      {"zero height",
       "\"WindowLeft\"=dword:0000000a\n\"WindowTop\"=dword:00000014\n"
       "\"WindowWidth\"=dword:00000400\n\"WindowHeight\"=dword:00000000\n",
       false},
      {"text, not a DWORD",
       "\"WindowLeft\"=\"10\"\n\"WindowTop\"=dword:00000014\n"
       "\"WindowWidth\"=dword:00000400\n\"WindowHeight\"=dword:00000300\n",
       false},
      {"far away",
       "\"WindowLeft\"=dword:7fffffff\n\"WindowTop\"=dword:00000014\n"
       "\"WindowWidth\"=dword:00000400\n\"WindowHeight\"=dword:00000300\n",
       false},
  };
  // Each case overwrites the whole store, so nothing is left over from the case before.
  for (const auto &C : Cases) {
    WriteStore(Head + C.Values + Rest);
    const auto Got = LoadWindowOptions();
    EXPECT_EQ(Got.has_value(), C.Usable) << C.What;
    if (Got) {
      // The one usable case reads dword 0000000a and 00000014 as left 10 and top 20, and 00000400
      // by 00000300 as 1024 by 768.
      EXPECT_EQ(*Got, (TWindowOptions{10, 20, 1024, 768, false, true})) << C.What;
    }
  }
}

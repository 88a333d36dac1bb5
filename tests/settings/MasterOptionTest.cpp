// The Master option lives in the Options key, beside the 21 settings, which
// it never touches.
#include "StoreFixture.h"
#include "uGameSettings.h"
#include "uMasterOption.h"

using MasterOption = TStoreTest;

TEST_F(MasterOption, IsOffUntilStoredAndKeptAsADwordInTheOptionsKey) {
  // With no store at all the option reads as off, and reading it creates no folder.
  EXPECT_FALSE(LoadMasterOption());
  EXPECT_FALSE(std::filesystem::exists(StoreFolder()));
  ASSERT_TRUE(SaveMasterOption(true));
  EXPECT_TRUE(LoadMasterOption());
  const std::string Store = ReadStore();
  // Turning the option on writes it as dword 1 under the Options subkey of the settings key.
  EXPECT_NE(Store.find("[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Options]\n"
                       "\"Master\"=dword:00000001\n"),
            std::string::npos)
      << Store;
  ASSERT_TRUE(SaveMasterOption(false));
  // Turning it off keeps the value and stores it as dword 0 instead of removing it.
  EXPECT_FALSE(LoadMasterOption());
  EXPECT_NE(ReadStore().find("\"Master\"=dword:00000000\n"), std::string::npos);
}

TEST_F(MasterOption, LivesBesideTheSettingsWithoutChangingThem) {
  TGameSettings Settings;
  Settings.Difficulty = 4;
  Settings.SaveToRegistry();
  ASSERT_TRUE(SaveMasterOption(true));
  TGameSettings Loaded;
  Loaded.LoadFromRegistry();
  EXPECT_EQ(Loaded.Difficulty, 4);
  // Saving the settings again keeps the option.
  Settings.SaveToRegistry();
  EXPECT_TRUE(LoadMasterOption());
  const std::string Store = ReadStore();
  // The closing bracket makes this match only the settings key's own header, not the header of the
  // Options subkey.
  const auto Settings21 = Store.find("[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n");
  ASSERT_NE(Settings21, std::string::npos);
  // The settings' own key holds no such value.
  EXPECT_EQ(Store.substr(Settings21, Store.find("\n\n", Settings21) - Settings21).find("Master"),
            std::string::npos);
}

TEST_F(MasterOption, AnythingButOneOrAnotherTypeIsOff) {
  // Only a dword equal to 1 reads as on, so a dword of 2, the string "1" and binary 01 all read as
  // off.
  for (const char *Line : {"\"Master\"=dword:00000002", "\"Master\"=\"1\"", "\"Master\"=hex:01"}) {
    WriteStore(std::string("Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Options]\n") +
               Line + "\n");
    EXPECT_FALSE(LoadMasterOption()) << Line;
  }
}

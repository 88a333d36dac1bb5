// The sound option: on by default, a DWORD in the Options key.
#include "StoreFixture.h"
#include "uMasterOption.h"
#include "uSoundOption.h"

using SoundOption = TStoreTest;

// With no store yet the load falls back to on; the checks then switch the value off and on again
// and read the raw store text after each save.
TEST_F(SoundOption, IsOnUntilSwitchedOffAndKeptAsADwordInTheOptionsKey) {
  EXPECT_TRUE(LoadSoundOption());
  ASSERT_TRUE(SaveMasterOption(true));
  EXPECT_TRUE(LoadSoundOption()); // the key exists, the value does not
  ASSERT_TRUE(SaveSoundOption(false));
  EXPECT_FALSE(LoadSoundOption());
  // Switching sound off must leave the master option, which shares the Options key, as it was.
  EXPECT_TRUE(LoadMasterOption());
  // The whole store is printed on failure, so a wrong value type or key can be seen.
  EXPECT_NE(ReadStore().find("\"Sound\"=dword:00000000\n"), std::string::npos) << ReadStore();
  ASSERT_TRUE(SaveSoundOption(true));
  EXPECT_TRUE(LoadSoundOption());
  EXPECT_NE(ReadStore().find("\"Sound\"=dword:00000001\n"), std::string::npos);
}

// Each case writes a fresh store whose only value is the Sound line; a nonzero DWORD, the string
// "0" and a hex value all read as on.
TEST_F(SoundOption, OnlyADwordZeroIsOff) {
  const struct {
    const char *Line;
    bool On;
  } Cases[] = {{"\"Sound\"=dword:00000000", false},
               {"\"Sound\"=dword:00000002", true},
               {"\"Sound\"=\"0\"", true},
               {"\"Sound\"=hex:00", true}};
  for (const auto &C : Cases) {
    WriteStore(std::string("Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Options]\n") +
               C.Line + "\n");
    EXPECT_EQ(LoadSoundOption(), C.On) << C.Line;
  }
}

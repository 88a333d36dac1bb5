// The draw rules option lives in the Options key as a DWORD, off (the classic
// rules) unless it is stored as 1.
#include "StoreFixture.h"
#include "uDrawRulesOption.h"
#include "uMasterOption.h"

using DrawRulesOption = TStoreTest;

TEST_F(DrawRulesOption, IsOffUntilStoredAndKeptAsADwordInTheOptionsKey) {
  EXPECT_FALSE(LoadDrawRulesOption());
  EXPECT_FALSE(std::filesystem::exists(StoreFolder()));
  ASSERT_TRUE(SaveDrawRulesOption(true));
  EXPECT_TRUE(LoadDrawRulesOption());
  EXPECT_FALSE(LoadMasterOption()); // its own value
  EXPECT_NE(ReadStore().find("[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Options]\n"
                             "\"DrawRules\"=dword:00000001\n"),
            std::string::npos)
      << ReadStore();
  ASSERT_TRUE(SaveDrawRulesOption(false));
  EXPECT_FALSE(LoadDrawRulesOption());
  EXPECT_NE(ReadStore().find("\"DrawRules\"=dword:00000000\n"), std::string::npos);
}

TEST_F(DrawRulesOption, AnythingButOneOrAnotherTypeIsOff) {
  for (const char *Line :
       {"\"DrawRules\"=dword:00000002", "\"DrawRules\"=\"1\"", "\"DrawRules\"=hex:01"}) {
    WriteStore(std::string("Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Options]\n") +
               Line + "\n");
    EXPECT_FALSE(LoadDrawRulesOption()) << Line;
  }
}

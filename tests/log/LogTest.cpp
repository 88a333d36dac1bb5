// The log callback of the libraries without Qt: one sink for every thread,
// nothing at all without one.
#include "LogCapture.h"
#include "uLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Every category and level, in the order the tests log them and later check the captured lines by
// index.
constexpr TLogCategory AllCategories[] = {TLogCategory::Update, TLogCategory::Analytics,
                                          TLogCategory::Settings, TLogCategory::AI,
                                          TLogCategory::UI};
constexpr TLogLevel AllLevels[] = {TLogLevel::Debug, TLogLevel::Info, TLogLevel::Warning};

// A part that counts how often the line was built with it.
struct TCountedPart {
  // Counts conversions to string_view. A count of zero shows that Log never turned the part into
  // text, so the line was never built.
  std::atomic<int> *Built;
  operator std::string_view() const {
    Built->fetch_add(1);
    return "counted";
  }
};

// With no sink installed, LogWanted is false for each of the 15 category and level pairs, and
// neither Log nor LogMessage converts a part.
TEST(LogCallback, WithoutASinkNothingIsBuiltOrWritten) {
  SetLogSink(nullptr);
  std::atomic<int> Built{0};
  for (const TLogCategory Category : AllCategories)
    for (const TLogLevel Level : AllLevels) {
      EXPECT_FALSE(LogWanted(Category, Level));
      Log(Category, Level, "text ", 42, ' ', TCountedPart{&Built});
      LogMessage(Category, Level, "plain");
    }
  EXPECT_EQ(Built.load(), 0);
}

TEST(LogCallback, TheSinkGetsCategoryLevelAndTheJoinedText) {
  // The capture is the sink until the end of the test, and its constructor clears lines left over
  // from earlier tests.
  const TLogCapture Capture;
  const std::string Owned = "owned";
  const std::string_view View = "view";
  for (const TLogCategory Category : AllCategories)
    for (const TLogLevel Level : AllLevels)
      Log(Category, Level, "a ", Owned, ' ', View, " ", -7, " ",
          std::numeric_limits<std::int64_t>::max(), " ", std::size_t{3}, " ", true, "/", false,
          " été");
  const std::vector<TLoggedLine> Lines = Capture.Lines();
  // There is one line per call: 5 categories times 3 levels gives 15 lines, in call order.
  ASSERT_EQ(Lines.size(), std::size(AllCategories) * std::size(AllLevels)) << Capture.Text();
  std::size_t I = 0;
  for (const TLogCategory Category : AllCategories)
    for (const TLogLevel Level : AllLevels) {
      EXPECT_EQ(Lines[I].Category, Category);
      EXPECT_EQ(Lines[I].Level, Level);
      // Parts are joined with no separator added. true and false come out as yes and no, the
      // largest int64 is written in full, and the UTF-8 text passes through unchanged.
      EXPECT_EQ(Lines[I].Text, "a owned view -7 9223372036854775807 3 yes/no été");
      ++I;
    }
}

TEST(LogCallback, CategoryNames) {
  const std::pair<TLogCategory, const char *> Names[] = {{TLogCategory::Update, "update"},
                                                         {TLogCategory::Analytics, "analytics"},
                                                         {TLogCategory::Settings, "settings"},
                                                         {TLogCategory::AI, "ai"},
                                                         {TLogCategory::UI, "ui"}};
  for (const auto &[Category, Name] : Names) EXPECT_STREQ(LogCategoryName(Category), Name);
}

// What the sink does not want is neither built nor written.
std::atomic<int> GWritten{0};
// OnlyWarnings is the sink's filter and CountWrite its writer. The filter decides both what
// LogWanted answers and whether a line is built at all.
bool OnlyWarnings(TLogCategory, TLogLevel ALevel) { return ALevel == TLogLevel::Warning; }
void CountWrite(TLogCategory, TLogLevel, std::string_view) { GWritten.fetch_add(1); }

TEST(LogCallback, LinesTheSinkDoesNotWantAreNotBuilt) {
  // Static, so the address handed to SetLogSink stays valid after the test returns.
  static const TLogSink Sink{&OnlyWarnings, &CountWrite};
  GWritten = 0;
  SetLogSink(&Sink);
  std::atomic<int> Built{0};
  EXPECT_FALSE(LogWanted(TLogCategory::Update, TLogLevel::Debug));
  EXPECT_FALSE(LogWanted(TLogCategory::Update, TLogLevel::Info));
  EXPECT_TRUE(LogWanted(TLogCategory::Update, TLogLevel::Warning));
  Log(TLogCategory::Update, TLogLevel::Debug, TCountedPart{&Built});
  Log(TLogCategory::Update, TLogLevel::Info, TCountedPart{&Built});
  LogMessage(TLogCategory::Update, TLogLevel::Info, "plain");
  EXPECT_EQ(Built.load(), 0);
  EXPECT_EQ(GWritten.load(), 0);
  // The wanted warning builds its part exactly once and is written once.
  Log(TLogCategory::Update, TLogLevel::Warning, TCountedPart{&Built});
  EXPECT_EQ(Built.load(), 1);
  EXPECT_EQ(GWritten.load(), 1);
  SetLogSink(nullptr);
  // With the sink removed, even a warning is no longer written.
  Log(TLogCategory::Update, TLogLevel::Warning, TCountedPart{&Built});
  EXPECT_EQ(GWritten.load(), 1);
}

// The usage event and the computer's search log from threads of their own.
TEST(LogCallback, LinesFromTwoThreadsAllArriveWhole) {
  const TLogCapture Capture;
  constexpr int PerThread = 20000;
  // Each thread writes 20000 lines, numbered from 0, under its own category.
  auto Work = [](TLogCategory ACategory, const std::string &AName) {
    for (int I = 0; I < PerThread; ++I)
      Log(ACategory, TLogLevel::Info, AName, " line ", I, " of a text long enough to be torn");
  };
  std::thread First(Work, TLogCategory::Analytics, std::string("first"));
  std::thread Second(Work, TLogCategory::AI, std::string("second"));
  First.join();
  Second.join();
  int Next[2] = {0, 0};
  for (const TLoggedLine &Line : Capture.Lines()) {
    // The category tells the two threads apart, since their lines may interleave.
    const int Which = Line.Category == TLogCategory::Analytics ? 0 : 1;
    ASSERT_EQ(Line.Text, std::string(Which == 0 ? "first" : "second") + " line " +
                             std::to_string(Next[Which]) + " of a text long enough to be torn");
    ++Next[Which];
  }
  // Both counts reaching 20000 shows that no line was lost.
  EXPECT_EQ(Next[0], PerThread);
  EXPECT_EQ(Next[1], PerThread);
}

// Removing a sink returns only once no thread is inside it any more, so the
// program may tear down what the sink writes into.
std::atomic<bool> GEntered{false}, GRelease{false};
// Marks that a thread is inside the sink, then holds it there until GRelease is set.
void BlockingWrite(TLogCategory, TLogLevel, std::string_view) {
  GEntered = true;
  while (!GRelease) std::this_thread::sleep_for(1ms);
}

TEST(LogCallback, RemovingASinkWaitsForLinesBeingWritten) {
  static const TLogSink Sink{nullptr, &BlockingWrite};
  GEntered = false;
  GRelease = false;
  SetLogSink(&Sink);
  std::thread Writer([] { LogMessage(TLogCategory::Analytics, TLogLevel::Info, "slow"); });
  while (!GEntered) std::this_thread::sleep_for(1ms);
  std::atomic<bool> Removed{false};
  // Removes the sink on its own thread while the writer is still held inside BlockingWrite.
  std::thread Remover([&Removed] {
    SetLogSink(nullptr);
    Removed = true;
  });
  // Within these 100 ms, SetLogSink(nullptr) must not have returned.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(Removed.load());
  // Once released, the writer leaves the sink, and only then may the removal finish.
  GRelease = true;
  Remover.join();
  Writer.join();
  EXPECT_TRUE(Removed.load());
}

// Sinks come and go while two threads log: each line reaches the sink that
// was installed, and none arrives after the last removal.
std::atomic<int> GFirstSink{0}, GSecondSink{0};
void WriteFirst(TLogCategory, TLogLevel, std::string_view) { GFirstSink.fetch_add(1); }
void WriteSecond(TLogCategory, TLogLevel, std::string_view) { GSecondSink.fetch_add(1); }

TEST(LogCallback, SinksChangeWhileThreadsLog) {
  static const TLogSink First{nullptr, &WriteFirst};
  static const TLogSink Second{nullptr, &WriteSecond};
  std::atomic<bool> Stop{false};
  auto Work = [&Stop] {
    while (!Stop) Log(TLogCategory::AI, TLogLevel::Debug, "depth ", 7);
  };
  std::thread A(Work), B(Work);
  // Runs 300 rounds of 200 µs each, cycling through First, Second and no sink, while both threads
  // log without pause.
  for (int I = 0; I < 300; ++I) {
    SetLogSink(I % 3 == 0 ? &First : I % 3 == 1 ? &Second : nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  SetLogSink(nullptr);
  // The counts are taken after the last removal, and 20 ms of further logging must not raise them.
  const int FirstCount = GFirstSink.load(), SecondCount = GSecondSink.load();
  std::this_thread::sleep_for(20ms);
  Stop = true;
  A.join();
  B.join();
  EXPECT_EQ(GFirstSink.load(), FirstCount);
  EXPECT_EQ(GSecondSink.load(), SecondCount);
  // Both sinks must have received lines while they were installed.
  EXPECT_GT(FirstCount, 0);
  EXPECT_GT(SecondCount, 0);
}

} // namespace

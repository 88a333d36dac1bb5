// The window asks for the right sound at each step of a game (heard through a
// fake output), M switches the sounds, and the compiled-in sounds are short,
// valid and audible.
#include "ui_test_support.h"

#include "uSoundOption.h"
#include "uSoundPlayer.h"

#include <QAction>
#include <QFile>
#include <QTest>

#include <cstring>
#include <vector>

namespace {

class TFakeOutput : public TSoundOutput {
public:
  void Play(TSound ASound) override { Played.push_back(ASound); }
  std::vector<TSound> Played;
};

using S = TSound;

class WindowSound : public TWindowTest {
protected:
  void SetUp() override {
    SaveSoundOption(true);
    Open(langEN);
    Form->SetSoundOutput(Output);
  }
  void TearDown() override {
    TWindowTest::TearDown();
    SaveSoundOption(true);
  }

  void ClickPoint(int APos) {
    const QPoint P = Form->PaintBox1->BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
    QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, P);
  }
  // The glide, and the fade of a piece the computer takes.
  void FinishGlide() {
    ASSERT_TRUE(Form->Match().Gliding());
    Clock.Advance(350);
    Form->PaintBox1->AnimTimerTick();
    Clock.Advance(250);
    Form->PaintBox1->AnimTimerTick();
    ASSERT_FALSE(Form->Match().Gliding());
  }
  void Place(int APos) {
    ClickPoint(APos);
    FinishGlide();
  }
  void Computer(TPieceColor AColour) {
    ConfirmSettings(*Form, [AColour](TGameSettings &S) {
      (AColour == pcWhite ? S.Player1Kind : S.Player2Kind) = pkComputer;
    });
    Form->Timer1->stop(); // the test plays the computer's turns itself
  }

  TFakeOutput Output;
};

TEST_F(WindowSound, PlacementsMillAndRemovalBetweenTwoPeople) {
  Place(0);
  Place(8);
  Place(1);
  Place(9);
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Place, S::Place, S::Place, S::Place}));
  ClickPoint(2);
  EXPECT_EQ(Output.Played.back(), S::Mill); // as the piece sets off
  FinishGlide();
  EXPECT_EQ(Output.Played.size(), 5u);
  ClickPoint(8);
  EXPECT_EQ(Output.Played,
            (std::vector<S>{S::Place, S::Place, S::Place, S::Place, S::Mill, S::Remove}));
  // A click on a piece that cannot be taken, or a selection, is silent.
  ClickPoint(9);
  EXPECT_EQ(Output.Played.size(), 6u);
}

TEST_F(WindowSound, MovesAndFlights) {
  ASSERT_TRUE(Form->Match().LoadRecord({"W.W.W...BB.BB......B.... w 0 0", {}}));
  ClickPoint(0);
  ClickPoint(20);
  FinishGlide();
  ClickPoint(19);
  ClickPoint(18);
  FinishGlide();
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Fly, S::Move}));
}

TEST_F(WindowSound, TheComputersTurnLandsWithATickOrItsCapture) {
  Computer(pcBlack);
  Place(0);
  Form->Match().ApplyComputerMove({-1, 8, -1});
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Place, S::Place}));
  FinishGlide();
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Place, S::Place, S::ComputerTick}));

  ASSERT_TRUE(Form->Match().LoadRecord({"WW.W.....BB............. b 6 7", {}}));
  Output.Played.clear();
  Form->Match().ApplyComputerMove({-1, 8, 0});
  FinishGlide();
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Mill, S::Remove}));

  // Undo while the computer's piece glides: no tick for a turn that never landed.
  Output.Played.clear();
  Place(2);
  Form->Match().ApplyComputerMove({-1, 12, -1});
  ASSERT_TRUE(Form->Match().Gliding());
  Form->ButtonUndoClick();
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Place, S::Place}));
}

// White (a person, or the computer) wins with one move and one removal.
constexpr const char *OneMoveFromTheEnd = "WW.WW...B.B......B...... w 0 0";

TEST_F(WindowSound, TheEndIsWonOrLostFromThePersonsView) {
  Computer(pcBlack);
  ASSERT_TRUE(Form->Match().LoadRecord({OneMoveFromTheEnd, {}}));
  {
    TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
    ClickPoint(3);
    ClickPoint(2);
    FinishGlide();
    ClickPoint(8);
  }
  ASSERT_TRUE(Form->Match().Engine().GameOver());
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Mill, S::Won}));

  ConfirmSettings(*Form, [](TGameSettings &S) {
    S.Player1Kind = pkComputer;
    S.Player2Kind = pkHuman;
  });
  Form->Timer1->stop();
  ASSERT_TRUE(Form->Match().LoadRecord({OneMoveFromTheEnd, {}}));
  Form->Timer1->stop();
  Output.Played.clear();
  {
    TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
    Form->Match().ApplyComputerMove({3, 2, 8});
    FinishGlide();
  }
  ASSERT_TRUE(Form->Match().Engine().GameOver());
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Mill, S::Lost}));
}

TEST_F(WindowSound, MSwitchesTheSoundsAndTheChoiceIsKept) {
  EXPECT_TRUE(Form->SoundOn());
  QTest::keyClick(Form.get(), Qt::Key_M);
  EXPECT_FALSE(Form->SoundOn());
  EXPECT_FALSE(LoadSoundOption());
  Place(0);
  EXPECT_TRUE(Output.Played.empty());
  // The next start is silent too.
  Form.reset();
  Open(langEN);
  Form->SetSoundOutput(Output);
  EXPECT_FALSE(Form->SoundOn());
  QTest::keyClick(Form.get(), Qt::Key_M);
  EXPECT_TRUE(Form->SoundOn());
  EXPECT_TRUE(LoadSoundOption());
  Place(1); // the kept game goes on
  EXPECT_EQ(Output.Played, std::vector<S>{S::Place});
}

// The board's menu holds the switch, ticked while the sounds are on.
TEST_F(WindowSound, TheMenuEntryFollowsTheSwitch) {
  QAction *Entry = nullptr;
  for (QAction *A : Form->actions())
    if (A->shortcut() == QKeySequence(Qt::Key_M)) Entry = A;
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->text(), "Sound");
  EXPECT_TRUE(Entry->isCheckable());
  EXPECT_TRUE(Entry->isChecked());
  Entry->trigger();
  EXPECT_FALSE(Form->SoundOn());
  EXPECT_FALSE(Entry->isChecked());
  QTest::keyClick(Form.get(), Qt::Key_M);
  EXPECT_TRUE(Form->SoundOn());
  EXPECT_TRUE(Entry->isChecked());
  ConfirmSettings(*Form, [](TGameSettings &S) { S.Language = langFR; });
  EXPECT_EQ(Entry->text(), "Son");
}

// 16-bit mono PCM: the samples of a compiled-in sound.
std::vector<std::int16_t> Samples(TSound ASound, int *ARate) {
  QFile File(TSoundPlayer::SourceOf(ASound).mid(3)); // ":/sounds/..."
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << File.fileName().toStdString();
  const QByteArray Data = File.readAll();
  EXPECT_GE(Data.size(), 44);
  if (Data.size() < 44) return {};
  const auto U16 = [&](int AAt) {
    return static_cast<int>(static_cast<unsigned char>(Data[AAt]) |
                            static_cast<unsigned char>(Data[AAt + 1]) << 8);
  };
  const auto U32 = [&](int AAt) { return U16(AAt) | U16(AAt + 2) << 16; };
  EXPECT_EQ(Data.left(4), "RIFF");
  EXPECT_EQ(Data.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(U16(20), 1);  // PCM
  EXPECT_EQ(U16(22), 1);  // mono
  EXPECT_EQ(U16(34), 16); // bits
  EXPECT_EQ(Data.mid(36, 4), "data");
  EXPECT_EQ(U32(40), Data.size() - 44);
  *ARate = U32(24);
  std::vector<std::int16_t> Out(static_cast<std::size_t>(Data.size() - 44) / 2);
  std::memcpy(Out.data(), Data.constData() + 44, Out.size() * 2);
  return Out;
}

TEST(Sounds, EachIsAShortAudibleWaveAndTheTickIsTheQuietest) {
  int TickPeak = 0;
  for (int I = 0; I < SoundCount; ++I) {
    const auto Sound = static_cast<TSound>(I);
    int Rate = 0;
    const std::vector<std::int16_t> Wave = Samples(Sound, &Rate);
    ASSERT_EQ(Rate, 22050) << SoundName(Sound);
    const double Seconds = static_cast<double>(Wave.size()) / Rate;
    EXPECT_GT(Seconds, 0.02) << SoundName(Sound);
    EXPECT_LT(Seconds, Sound == S::Won || Sound == S::Lost || Sound == S::Drawn ? 1.2 : 0.5)
        << SoundName(Sound);
    int Peak = 0;
    for (std::int16_t V : Wave) Peak = std::max(Peak, std::abs(int{V}));
    EXPECT_GT(Peak, 3000) << SoundName(Sound);
    EXPECT_LT(Peak, 32000) << SoundName(Sound); // never clipped
    // Ends in silence: no click when it stops.
    EXPECT_LT(std::abs(int{Wave.back()}), 200) << SoundName(Sound);
    if (Sound == S::ComputerTick) TickPeak = Peak;
  }
  for (int I = 0; I < SoundCount; ++I) {
    int Rate = 0;
    if (static_cast<TSound>(I) == S::ComputerTick) continue;
    int Peak = 0;
    for (std::int16_t V : Samples(static_cast<TSound>(I), &Rate))
      Peak = std::max(Peak, std::abs(int{V}));
    EXPECT_LT(TickPeak, Peak / 2) << SoundName(static_cast<TSound>(I));
  }
}

} // namespace

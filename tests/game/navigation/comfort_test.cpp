// The settings panel's comfort entries: the sound mix reaches what plays, and the
// save import refuses or replaces and starts again from the hub.
#include <memory>

#include "game/state/keys.h"
#include "platform/storage/save_files.h"
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

class ComfortTest : public testing::GameTest {
 protected:
  void OpenSettings() {
    Load("MainMenu");
    Frames(2);
    Tap("AcceptPrivacy");
    Tap("SettingsBtn");
    Frames(1);
  }
};

TEST_F(ComfortTest, MusicAndEffectsVolumesScaleOnlyTheirOwnSourcesWithinTheirRange) {
  OpenSettings();
  GameObject* g = engine.FindAny("SettingsPanel", true);
  AudioSource* song = g->AddComponent<AudioSource>();
  song->music = true;
  song->volume = 0.5f;
  AudioSource* click = g->AddComponent<AudioSource>();
  for (int i = 0; i < 12; ++i) Tap("MusicDown");  // past the bottom: stays at 0
  Tap("MusicUp");
  for (int i = 0; i < 3; ++i) Tap("EffectsDown");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::MusicVolume), 0.1f);
  EXPECT_FLOAT_EQ(song->EffectiveVolume(), 0.05f);
  EXPECT_FLOAT_EQ(click->EffectiveVolume(), 0.7f);
  EXPECT_EQ(Find("MusicVolume")->GetComponent<Text>()->text, "Music 10%");
  for (int i = 0; i < 5; ++i) Tap("EffectsUp");  // past the top: stays at 100%
  EXPECT_FLOAT_EQ(click->EffectiveVolume(), 1.f);
}

// Answers as a test says; counts the imports.
struct FakeSaveFiles : SaveFiles {
  save::Outcome answer;
  int imports = 0;
  std::string File() const override { return "/data/velmira-save.json"; }
  save::Outcome Export() override { return answer; }
  save::Outcome Import() override {
    ++imports;
    return answer;
  }
};

TEST_F(ComfortTest, AnImportIsRefusedWithItsReasonOrStartsAgainFromTheHub) {
  auto files = std::make_shared<FakeSaveFiles>();
  engine.Provide<SaveFiles>(files);
  OpenSettings();
  files->answer = {false, "the save's checksum does not match its contents", {}};
  Tap("ImportSaveBtn");
  Frames(1);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainMenu");
  EXPECT_GE(LogCount("Toast: Import refused: the save's checksum does not match its contents"), 1);

  files->answer = {true, "Imported", "/data/prefs.db.before-import-1"};
  PlayerPrefs::SetFloat(keys::MusicVolume, 0.4f);  // as the imported store holds it
  Tap("ImportSaveBtn");
  Frames(2);
  EXPECT_EQ(files->imports, 2);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  EXPECT_FLOAT_EQ(engine.musicVolume, 0.4f);
}

}  // namespace
}  // namespace vel::game

// Saving and loading a game through a fake scenario: save points, result codes, the automatic ring
// and the system save file, the suspend slot, refused saves and the memory variables.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/log.h"
#include "data/state/game_state.h"
#include "save/save_game.h"
#include "save/slot_files.h"
#include "save/thumbnail_file.h"
#include "save_test_support.h"

namespace {

using savetest::FakeScenario;
using savetest::MakeBmp;
using savetest::SaveFolder;

class SaveGame : public SaveFolder {
 protected:
  void SetUp() override {
    SaveFolder::SetUp();
    SetScenarioPort(&scenario_);
    CurrentSavePoint() = save_image_t{};
    SuspendImage() = save_image_t{};
    sorvane::data::reset_game_data();
  }
  void TearDown() override {
    SetScenarioPort(nullptr);
    SaveFolder::TearDown();
  }
  // A save point with the title, written to a slot.
  int SaveTo(int slot, const char* title) {
    EXPECT_EQ(PushGameData(title, nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
    return SaveGameData(kSaveCommandBase + slot, false, true);
  }
  // Writes a save whose image was changed by `edit`.
  template <class Edit>
  void WriteEdited(int slot, Edit edit) {
    ASSERT_EQ(SaveTo(slot, "edited"), 0);
    save_image_t image;
    ASSERT_TRUE(ReadSaveImage(SlotFilePath(slot), image));
    edit(image);
    ASSERT_TRUE(WriteSaveImage(SlotFilePath(slot), image, true));
  }
  FakeScenario scenario_;
};

TEST_F(SaveGame, ASavePointGoesToTheAutomaticRingAndTheSystemSave) {
  scenario_.vars["a"] = {1, 0};
  ASSERT_EQ(PushGameData("First", nullptr, true, true, false, kSaveTargetCurrent, nullptr), 0);
  save_image_t image;
  ASSERT_TRUE(ReadSaveImage(SlotFilePath(100), image));
  EXPECT_EQ(HeaderText(image.header.title), "First");
  EXPECT_EQ(HeaderText(image.header.script_name), "trial");
  EXPECT_EQ(HeaderText(image.header.label), "top");
  EXPECT_EQ(HeaderText(image.header.product_key), "ombrel_11");
  EXPECT_EQ(image.header.marker, kSaveMarkerFilled);
  EXPECT_EQ(image.page_block, scenario_.page_state);
  EXPECT_EQ(ReadBytes(SystemSaveFilePath()), ReadBytes(SlotFilePath(100)));
  EXPECT_EQ(scenario_.thumbnails_queued, std::vector<int>{100});
  EXPECT_TRUE(SlotRecord(100).valid);
  EXPECT_EQ(HeaderText(SlotRecord(100).header.title), "First");

  // The next save point takes the next slot; a "*" title and a given label keep the old title.
  ASSERT_EQ(PushGameData("*", "later", true, true, false, kSaveTargetCurrent, nullptr), 0);
  ASSERT_TRUE(ReadSaveImage(SlotFilePath(101), image));
  EXPECT_EQ(HeaderText(image.header.title), "First");
  EXPECT_EQ(HeaderText(image.header.label), "later");
  // During the replay of a load the thumbnail is not queued.
  scenario_.replaying = true;
  ASSERT_EQ(PushGameData("Third", nullptr, true, true, false, kSaveTargetCurrent, nullptr), 0);
  EXPECT_EQ(scenario_.thumbnails_queued, (std::vector<int>{100, 101}));
}

TEST_F(SaveGame, ANullTitleKeepsTheScriptBlockAndRenewsTheGameData) {
  scenario_.vars["a"] = {1, 0};
  ASSERT_EQ(PushGameData("t", nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
  const std::vector<std::uint8_t> first = CurrentSavePoint().body;
  scenario_.vars["a"] = {2, 0};
  ASSERT_EQ(PushGameData(nullptr, nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
  EXPECT_EQ(CurrentSavePoint().body, first);  // the old variables, not the new
  ASSERT_EQ(CurrentSavePoint().blocks.size(), 2u);
  // On an empty save point a null title builds the script block too.
  CurrentSavePoint() = save_image_t{};
  ASSERT_EQ(PushGameData(nullptr, nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
  saved_var_map_t vars;
  ASSERT_TRUE(FakeScenario::Parse(CurrentSavePoint().body, vars));
  EXPECT_EQ(vars["a"].first, 2);
  // A script state that cannot be saved gives 3.
  scenario_.fail_script_save = true;
  EXPECT_EQ(PushGameData("t", nullptr, true, true, false, kSaveTargetCurrent, nullptr), 3);
}

TEST_F(SaveGame, PlayerSlotsAskBeforeOverwriting) {
  EXPECT_EQ(SaveGameData(40399, true, false), 4);
  EXPECT_EQ(SaveGameData(40511, true, false), 4);
  ASSERT_EQ(PushGameData("Mine", nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 3, true, false), 0);  // an empty slot never asks
  ASSERT_EQ(scenario_.notices.size(), 1u);                        // only "saved"
  EXPECT_EQ(scenario_.thumbnails_now, std::vector<int>{3});
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 3, false, false), 5);  // used, and not to ask
  scenario_.answer = false;
  scenario_.notices.clear();
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 3, true, false), 5);
  ASSERT_EQ(scenario_.notices.size(), 1u);
  EXPECT_NE(scenario_.notices[0].find("004"), std::string::npos);
  EXPECT_NE(scenario_.notices[0].find("Mine"), std::string::npos);
  scenario_.answer = true;
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 3, true, false), 0);
}

TEST_F(SaveGame, AFailedWriteGivesTwoAndLeavesTheRecord) {
  for (const int slot : {7, 103, kSuspendSlot}) {
    ASSERT_EQ(PushGameData("ok", nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
    ASSERT_EQ(PushGameData("ok", nullptr, false, true, false, kSaveTargetSuspend, nullptr), 0);
    ASSERT_EQ(SaveGameData(kSaveCommandBase + slot, false, true), 0);
    const std::string before = ReadBytes(SlotFilePath(slot));
    const save_header_t record = SlotRecord(slot);
    ASSERT_EQ(PushGameData("new", nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
    ASSERT_EQ(PushGameData("new", nullptr, false, true, false, kSaveTargetSuspend, nullptr), 0);
    apptest::LogRecorder log;
    SetSaveFileFault([](const char* op, const std::string&) { return std::string(op) == "write" ? 5 : 0; });
    const int result = SaveGameData(kSaveCommandBase + slot, true, true);
    SetSaveFileFault(nullptr);
    EXPECT_EQ(result, 2) << slot;
    EXPECT_EQ(ReadBytes(SlotFilePath(slot)), before) << slot;
    EXPECT_EQ(HeaderText(SlotRecord(slot).header.title), HeaderText(record.header.title)) << slot;
    EXPECT_EQ(SlotRecord(slot).time, record.time) << slot;
    EXPECT_TRUE(log.Contains("game data save error")) << slot;
  }
  // An automatic save whose copy to the system save fails writes the image there instead; when that
  // fails too the save still counts.
  ASSERT_EQ(PushGameData("sys", nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
  SetSaveFileFault([](const char* op, const std::string& target) {
    return std::string(op) == "copy" && target.ends_with("save980.dat") ? 5 : 0;
  });
  ASSERT_EQ(SaveGameData(kSaveCommandBase + 105, false, false), 0);
  save_image_t system;
  ASSERT_TRUE(ReadSaveImage(SystemSaveFilePath(), system));
  EXPECT_EQ(HeaderText(system.header.title), "sys");
  apptest::LogRecorder log;
  SetSaveFileFault([](const char*, const std::string& target) { return target.ends_with("save980.dat") ? 5 : 0; });
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 106, false, false), 0);
  EXPECT_TRUE(log.Contains("Global game data save error"));
}

// A save updates its slot's record with what names the save (marker, product, title, script and
// label); the header size and version the record read from the slot's old file stay.
TEST_F(SaveGame, ASaveRenewsTheRecordsNamesAndKeepsItsHeaderSizeAndVersion) {
  save_header_t& record = SlotRecord(12);
  record.header.size = 4321;
  record.header.version = kSaveFormatVersion - 1;
  ASSERT_EQ(SaveTo(12, "Renewed"), 0);
  const save_header_t& saved = SlotRecord(12);
  const save_header_fields_t& image = CurrentSavePoint().header;
  EXPECT_TRUE(saved.valid);
  EXPECT_EQ(saved.header.size, 4321u);
  EXPECT_EQ(saved.header.version, kSaveFormatVersion - 1);
  EXPECT_EQ(saved.header.marker, kSaveMarkerFilled);
  EXPECT_EQ(saved.header.product_version, image.product_version);
  EXPECT_EQ(HeaderText(saved.header.product_key), HeaderText(image.product_key));
  EXPECT_EQ(HeaderText(saved.header.title), "Renewed");
  EXPECT_EQ(HeaderText(saved.header.script_name), HeaderText(image.script_name));
  EXPECT_EQ(HeaderText(saved.header.label), HeaderText(image.label));
}

TEST_F(SaveGame, LoadingRestoresVariablesAndEntersTheSavedScript) {
  scenario_.vars["a"] = {7, 8};
  ASSERT_EQ(SaveTo(2, "Two"), 0);
  scenario_.vars["a"] = {0, 0};
  scenario_.vars["b"] = {1, 1};
  ASSERT_EQ(LoadGameData(kLoadCommandBase + 2, false), 0);
  EXPECT_EQ(scenario_.resets, 1);
  EXPECT_EQ(scenario_.vars["a"], (saved_var_t{7, 8}));
  EXPECT_FALSE(scenario_.vars.count("b"));
  EXPECT_EQ(scenario_.entered, std::vector<std::string>{"trial:top:12"});
  EXPECT_EQ(AutoSlotState().last_loaded, 2);
  EXPECT_EQ(HeaderText(CurrentSavePoint().header.title), "Two");

  // A version-1 save enters its script without a page replay.
  WriteEdited(4, [](save_image_t& image) { image.header.version = 1; });
  ASSERT_EQ(LoadGameData(kLoadCommandBase + 4, false), 0);
  EXPECT_EQ(scenario_.entered.back(), "trial:top:-");
}

TEST_F(SaveGame, LoadFailuresHaveTheirCodes) {
  EXPECT_EQ(LoadGameData(40199, false), 4);
  EXPECT_EQ(LoadGameData(40311, false), 4);
  EXPECT_EQ(LoadGameData(kLoadCommandBase + 9, false), 1);  // no file
  EXPECT_TRUE(scenario_.notices.empty());
  EXPECT_EQ(LoadGameData(kLoadCommandBase + 9, true), 1);
  EXPECT_EQ(scenario_.notices.size(), 1u);

  // Hostile script names are refused before the game is touched.
  for (const char* name : {"../etc", "a/b", "a\\b", "c:x", "", "a\x01z", "..", "/abs"}) {
    WriteEdited(5, [&](save_image_t& image) { SetHeaderText(image.header.script_name, name); });
    const int resets = scenario_.resets;
    EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, false), 3) << name;
    EXPECT_EQ(scenario_.resets, resets) << name;
  }
  // So are labels no save point could have been given: the names of both are held to one rule.
  for (const std::string label : {"a\tb", "x\x01", "del\x7F", "two\nlines"}) {
    WriteEdited(5, [&](save_image_t& image) { SetHeaderText(image.header.label, label); });
    const int resets = scenario_.resets;
    EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, false), 3) << label;
    EXPECT_EQ(scenario_.resets, resets) << label;
  }
  // A script block or game data that does not restore, or a script that cannot be entered.
  WriteEdited(5, [](save_image_t& image) { image.body[0] = 'X'; });
  EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, false), 3);
  WriteEdited(5, [](save_image_t& image) { image.body.resize(image.body.size() - 2); });
  EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, false), 3);
  ASSERT_EQ(SaveTo(5, "fine"), 0);
  scenario_.fail_enter = true;
  EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, false), 3);
}

// A label the saved script lacks, an empty one among them, is refused before the game is reset: the
// running game, its save point and its variables stay as they were, and the log names script and label.
TEST_F(SaveGame, ALabelTheScriptLacksIsRefusedBeforeTheReset) {
  std::string log;
  const int listener = sorvane::AddLogListener([&](std::string_view text) { log.append(text); });
  scenario_.missing_labels = {"", "nowhere"};
  for (const std::string label : {"nowhere", ""}) {
    SCOPED_TRACE(label);
    WriteEdited(5, [&](save_image_t& image) { SetHeaderText(image.header.label, label); });
    ASSERT_EQ(PushGameData("running", nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
    scenario_.vars["a"] = {4, 2};
    const std::vector<std::uint8_t> body = CurrentSavePoint().body;
    const int resets = scenario_.resets;
    log.clear();
    bool reset = true;
    EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, true, &reset), 3);
    EXPECT_FALSE(reset);
    EXPECT_EQ(scenario_.resets, resets);
    EXPECT_TRUE(scenario_.entered.empty());
    EXPECT_EQ(scenario_.vars["a"], (saved_var_t{4, 2}));
    EXPECT_EQ(HeaderText(CurrentSavePoint().header.title), "running");
    EXPECT_EQ(CurrentSavePoint().body, body);
    EXPECT_NE(log.find("The save's script \"trial\" at label \"" + label + "\" is refused: no such label"),
              std::string::npos)
        << log;
  }
  sorvane::RemoveLogListener(listener);
  // A label the script has loads.
  scenario_.missing_labels = {"nowhere"};
  WriteEdited(5, [](save_image_t& image) { SetHeaderText(image.header.label, "there"); });
  EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, false), 0);
  EXPECT_EQ(scenario_.entered, std::vector<std::string>{"trial:there:12"});
}

// A save of a later format is refused before the game is reset; the notice naming its version is
// shown only when the caller asks for the notices (the load flow shows its own failure notice).
TEST_F(SaveGame, AnUnknownFormatVersionIsRefusedWithANoticeNamingItOnlyWhenAskedFor) {
  std::string log;
  const int listener = sorvane::AddLogListener([&](std::string_view text) { log.append(text); });
  for (const std::uint32_t version : {99u, 0u, kSaveFormatVersion + 1}) {
    for (const bool show_error : {false, true}) {
      SCOPED_TRACE(testing::Message() << version << (show_error ? " with notices" : " without notices"));
      WriteEdited(6, [&](save_image_t& image) { image.header.version = version; });
      scenario_.notices.clear();
      log.clear();
      const int resets = scenario_.resets;
      EXPECT_EQ(LoadGameData(kLoadCommandBase + 6, show_error), 1);
      EXPECT_EQ(scenario_.resets, resets);
      EXPECT_NE(log.find("The save's format version " + std::to_string(version) + " is not known"), std::string::npos);
      if (!show_error) {
        EXPECT_TRUE(scenario_.notices.empty());
        continue;
      }
      ASSERT_EQ(scenario_.notices.size(), 1u);
      EXPECT_NE(scenario_.notices[0].find(" " + std::to_string(version) + "\x81j"), std::string::npos);
    }
  }
  sorvane::RemoveLogListener(listener);
}

// A file that cannot be read is a damaged save, not an empty slot: the file stays, and saving over
// it asks first, as over any save.
TEST_F(SaveGame, ADamagedSaveIsShownAsDamagedAndSavingOverItAsks) {
  ASSERT_EQ(SaveTo(7, "whole"), 0);
  std::string bytes = ReadBytes(SlotFilePath(7));
  bytes.resize(bytes.size() / 2);
  std::ofstream(SlotFilePath(7), std::ios::binary | std::ios::trunc) << bytes;
  RefreshSaveSlotList(true);
  EXPECT_FALSE(SlotRecord(7).valid);
  EXPECT_TRUE(SlotRecord(7).damaged);
  EXPECT_FALSE(SlotRecord(8).damaged);  // a slot without a file is only empty

  scenario_.answer = false;
  scenario_.notices.clear();
  ASSERT_EQ(PushGameData("newer", nullptr, false, true, false, kSaveTargetCurrent, nullptr), 0);
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 7, true, false), 5);
  ASSERT_EQ(scenario_.notices.size(), 1u);
  EXPECT_NE(scenario_.notices[0].find(kDamagedSaveTitle), std::string::npos);
  EXPECT_EQ(ReadBytes(SlotFilePath(7)), bytes);
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 7, false, false), 5);  // not asked: not overwritten
  EXPECT_EQ(ReadBytes(SlotFilePath(7)), bytes);

  scenario_.answer = true;
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 7, true, false), 0);
  EXPECT_TRUE(SlotRecord(7).valid);
  EXPECT_FALSE(SlotRecord(7).damaged);
  RefreshSaveSlotList(true);
  EXPECT_EQ(HeaderText(SlotRecord(7).header.title), "newer");
}

TEST_F(SaveGame, LoadingTheSuspendSlotSetsItAsideUntilTheNextStart) {
  ASSERT_EQ(PushGameData("Away", "camp", true, false, true, kSaveTargetSuspend, "tag"), 0);
  EXPECT_EQ(scenario_.thumbnails_now, std::vector<int>{kSuspendSlot});
  ASSERT_EQ(SaveSlotThumbnail(kSuspendSlot, MakeBmp(4, 4, 24, 1), false, "pic"), 0);
  const std::string saved = ReadBytes(SlotFilePath(kSuspendSlot));
  ASSERT_EQ(LoadGameData(kLoadCommandBase + kSuspendSlot, false), 0);
  EXPECT_EQ(HeaderText(SuspendImage().header.title), "Away");
  const std::string backup = SlotFilePath(InterruptBackupNumber(kSuspendSlot));
  EXPECT_EQ(ReadBytes(backup), saved);
  EXPECT_FALSE(Exists(SlotFilePath(kSuspendSlot)));
  EXPECT_FALSE(SlotRecord(kSuspendSlot).valid);
  // A failed set-aside keeps the suspend save where it is.
  std::filesystem::remove(backup);
  ASSERT_TRUE(WriteSaveImage(SlotFilePath(kSuspendSlot), SuspendImage(), true));
  SetSaveFileFault([](const char*, const std::string& target) { return target.ends_with("save311.dat") ? 5 : 0; });
  ASSERT_EQ(LoadGameData(kLoadCommandBase + kSuspendSlot, false), 0);
  SetSaveFileFault(nullptr);
  EXPECT_TRUE(Exists(SlotFilePath(kSuspendSlot)));
  EXPECT_FALSE(Exists(backup));
  ASSERT_EQ(LoadGameData(kLoadCommandBase + kSuspendSlot, false), 0);
  // The next start brings it back.
  ResetSaveSlotList();
  RestoreInterruptSave();
  EXPECT_EQ(ReadBytes(SlotFilePath(kSuspendSlot)), saved);
  EXPECT_TRUE(SlotRecord(kSuspendSlot).valid);
}

TEST_F(SaveGame, MemoryVariablesLiveInTheSystemSave) {
  EXPECT_FALSE(LoadSystemSaveData());  // no system save yet
  EXPECT_FALSE(RedefinitionMemoryVar(nullptr));
  scenario_.memory_names = {"seen", "count"};
  scenario_.vars["seen"] = {1, 0};
  scenario_.vars["other"] = {5, 0};
  ASSERT_EQ(PushGameData("auto", nullptr, true, true, false, kSaveTargetCurrent, nullptr), 0);

  scenario_.vars.clear();
  scenario_.vars["count"] = {9, 9};
  ASSERT_TRUE(LoadSystemSaveData());
  EXPECT_EQ(scenario_.vars["seen"], (saved_var_t{1, 0}));
  EXPECT_EQ(scenario_.vars["count"], (saved_var_t{}));  // not in the file: the zero record
  EXPECT_FALSE(scenario_.vars.count("other"));

  // Redefining writes the live value of listed variables; a name the file lacks changes nothing.
  scenario_.vars["seen"] = {3, 4};
  ASSERT_TRUE(RedefinitionMemoryVar("seen"));
  scenario_.vars.clear();
  ASSERT_TRUE(LoadSystemSaveData());
  EXPECT_EQ(scenario_.vars["seen"], (saved_var_t{3, 4}));
  const std::string before = ReadBytes(SystemSaveFilePath());
  scenario_.vars["count"] = {2, 2};
  ASSERT_TRUE(RedefinitionMemoryVar("count"));
  save_image_t a, b;
  ASSERT_TRUE(ReadSaveImage(SystemSaveFilePath(), a));
  WriteRaw(SlotFilePath(50), std::vector<std::uint8_t>(before.begin(), before.end()));
  ASSERT_TRUE(ReadSaveImage(SlotFilePath(50), b));
  EXPECT_EQ(a.body, b.body);
  EXPECT_FALSE(RedefinitionMemoryVar(""));
  // Loading a game keeps the remembered values.
  ASSERT_EQ(SaveTo(1, "one"), 0);
  scenario_.vars["seen"] = {3, 4};
  ASSERT_TRUE(RedefinitionMemoryVar(nullptr));
  ASSERT_EQ(LoadGameData(kLoadCommandBase + 1, false), 0);
  EXPECT_EQ(scenario_.vars["seen"], (saved_var_t{3, 4}));
}

}  // namespace

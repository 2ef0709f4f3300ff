// Character pictures and picture commands over the null device: stands at the stage positions,
// slides, the l/r fallback, replacing and removing stands under cross-fades, faces at either side
// with their fade, `_effect` values per type, sprite layer names, the patch limit, `_is_exist`,
// the Live2D control list, and script names that try to leave their folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/backlog/backlog_screen.h"
#include "adv/layers/scenario_screen.h"
#include "adv/message/window_state.h"
#include "adv/pictures/face_picture.h"
#include "adv/pictures/picture_commands.h"
#include "adv/pictures/picture_path.h"
#include "adv/pictures/scenario_pictures.h"
#include "adv/pictures/stage_positions.h"
#include "adv/pictures/stand_pictures.h"
#include "adv/pictures_fixture.h"
#include "adv/process/scenario_services.h"
#include "adv/process/system_flags.h"
#include "adv/system/system_commands.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "device/sound/sound_levels.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

namespace {

using pictest::PicturesTest;

// Finds the first row with exactly this name, or null, which lets tests check that a row is gone.
// The pointer refers to the live list, so fetch it again after a command that adds or removes
// rows.
LayerEntry* Row(const std::string& name) {
  for (LayerEntry& row : Layers())
    if (row.name == name) return &row;
  return nullptr;
}

// Steps the layers until every action has run (a second of 0.1 s steps after the first).
void Settle() {
  // The zero step uses up none of an action's duration: in the slide test below, a 0.5 s move is
  // finished by the two 0.25 s steps after it.
  UpdateLayers(0.0);
  // Twenty steps of 0.1 s make two seconds, longer than the 0.3 and 0.4 s fades that are settled
  // with it.
  for (int i = 0; i < 20; ++i) UpdateLayers(0.1);
}

// The table gives x and y as fractions of the 1280 x 720 screen. Position 5, for example, lands at
// 0.75 * 1280 = 960 and 0.45 * 720 = 324. Position 1 is missing because it has rules of its own,
// tested further down.
TEST_F(PicturesTest, EachStagePositionPlacesScalesAndLayersTheStand) {
  struct Case {
    int position;
    double x, y, scale;
    int priority;
  } cases[] = {{2, 0.5, 0.54, 1.2, 120},  {3, 0.5, 0.45, 0.8, 110}, {4, 0.25, 0.45, 0.8, 108},
               {5, 0.75, 0.45, 0.8, 109}, {6, 0.5, 0.5, 0.6, 100},  {7, 0.2, 0.5, 0.6, 98},
               {8, 0.8, 0.5, 0.6, 99},    {9, 0.2, 0.45, 0.8, 106}, {10, 0.8, 0.45, 0.8, 107}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const std::string name = "c" + std::to_string(c.position);
    WritePicture("bmp/stand/" + name + ".png", 20, 40);
    CmdStand(name.c_str(), c.position, 0.0, 0);
    // The row carries the prefix "s_", while LastLayerName keeps the name as the script gave it.
    LayerEntry* row = Row("s_" + name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, LAYERKIND_STAND);
    EXPECT_EQ(row->priority, c.priority);
    EXPECT_FLOAT_EQ(row->picture->x, static_cast<float>(1280 * c.x));
    EXPECT_FLOAT_EQ(row->picture->y, static_cast<float>(720 * c.y));
    EXPECT_FLOAT_EQ(row->picture->scale_x, static_cast<float>(c.scale));
    // The layer remembers its position number, which later commands compare with the one they are
    // asked for.
    EXPECT_EQ(row->picture->moved, c.position);
    EXPECT_EQ(LastLayerName(), name);
  }
  // Numbers outside the table give a zeroed position instead of reading past its ends.
  EXPECT_EQ(StagePositionOf(11).priority, 0);
  EXPECT_EQ(StagePositionOf(-1).scale, 0.0);
}

TEST_F(PicturesTest, AStandSlidesToPositionFiveAndStaysWhereItIsAsked) {
  WritePicture("bmp/stand/ilse.png", 20, 40);
  CmdStand("ilse", 1, 0.0, 0);  // position 1 of a new stand is the centre, 3
  CLayer* ilse = FindPictureLayer("s_ilse");
  ASSERT_NE(ilse, nullptr);
  EXPECT_EQ(ilse->moved, 3);
  // Asking for the position it already has, or for 1, which means "stay" for a stand on the stage,
  // must queue nothing even though 0.5 s is given.
  for (int p : {3, 1}) {
    CmdStand("ilse", p, 0.5, 0);
    EXPECT_TRUE(ilse->actions.empty()) << p;
  }
  // The total adds up over commands, so it is zeroed to count the next slide alone.
  AccumulatedActionTime() = 0.0;
  CmdStand("ilse", 5, 0.5, 0);
  // A scale action is queued although positions 3 and 5 share the scale 0.8, which is why the
  // total below is 1.0 s while both run together in 0.5 s.
  EXPECT_EQ(ilse->actions.size(), 2u);
  EXPECT_DOUBLE_EQ(AccumulatedActionTime(), 1.0);  // the move and the scale, each 0.5 s
  // The priority changes at once from 110 to 109, before the slide has run.
  EXPECT_EQ(Row("s_ilse")->priority, 109);
  UpdateLayers(0.0);
  // Half of the 0.5 s has passed. The test asks just for a place between 640 and 960, so it does
  // not depend on the easing.
  UpdateLayers(0.25);
  EXPECT_GT(ilse->x, 640.0f);
  EXPECT_LT(ilse->x, 960.0f);
  UpdateLayers(0.25);
  EXPECT_FLOAT_EQ(ilse->x, 960.0f);
  EXPECT_FLOAT_EQ(ilse->y, 324.0f);
  EXPECT_FLOAT_EQ(ilse->scale_x, 0.8f);
  EXPECT_EQ(ilse->moved, 5);
  // The same layer object is still there: a slide moves the stand and does not rebuild it, so the
  // pointer taken at the start stays good.
  EXPECT_EQ(FindPictureLayer("s_ilse"), ilse);
}

TEST_F(PicturesTest, AStandWithoutItsOwnFileTakesTheLeftOrRightOne) {
  // There is no mire.png, just the two sided files. Their different widths, 10 and 12, tell which
  // one was loaded.
  WritePicture("bmp/stand/mirel.png", 10, 20);
  WritePicture("bmp/stand/mirer.png", 12, 24);
  // Positions 4 and 9 lie left of the centre (0.25 and 0.2) and take the l file; 5 and 8 lie right
  // of it (0.75 and 0.8) and take the r file.
  for (const auto& [position, width] : {std::pair{4, 10}, std::pair{5, 12}, std::pair{9, 10}, std::pair{8, 12}}) {
    SCOPED_TRACE(position);
    CmdStand("mire", position, 0.0, 0);
    CLayer* layer = FindPictureLayer("s_mire");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->width, width);
    // An empty name removes the stand at that position, and with zero seconds it goes at once. The
    // next round therefore creates a new stand instead of sliding this one.
    CmdStand("", position, 0.0, 0);  // takes it off again
    EXPECT_EQ(FindPictureLayer("s_mire"), nullptr);
  }
  // With neither its own file nor a sided one, no layer is left behind.
  CmdStand("nobody", 4, 0.0, 0);
  EXPECT_EQ(FindPictureLayer("s_nobody"), nullptr);
}

TEST_F(PicturesTest, ANewStandFadesInAndAReplacedOneGoesUnderACaptureOfTheScreen) {
  WritePicture("bmp/stand/ilse.png", 20, 40);
  WritePicture("bmp/stand/mira.png", 20, 40);
  CmdStand("ilse", 3, 0.4, 0);
  CLayer* ilse = FindPictureLayer("s_ilse");
  ASSERT_NE(ilse, nullptr);
  // The zero step applies the fade's starting value, so the new stand is fully clear before time
  // passes.
  UpdateLayers(0.0);
  EXPECT_EQ(ilse->color >> 24, 0u);
  Settle();
  EXPECT_EQ(ilse->color >> 24, 255u);

  CmdStand("mira", 3, 0.4, 0);  // the same position: Ilse goes, the screen's capture fades over Mira
  // The old stand's layer is gone immediately; what still shows of it on screen is the capture in
  // FADE.
  EXPECT_EQ(FindPictureLayer("s_ilse"), nullptr);
  ASSERT_NE(FindPictureLayer("s_mira"), nullptr);
  LayerEntry* fade = Row("FADE");
  ASSERT_NE(fade, nullptr);
  // The capture must lie over the stands, whose highest priority in the position table is 120.
  EXPECT_EQ(fade->priority, 199);
  Settle();
  // The capture's row removes itself once its fade has run, so the tests need no clean-up for it.
  EXPECT_EQ(Row("FADE"), nullptr);

  CmdStand("", 3, 0.4, 0);  // no name: Mira fades out, then goes
  // Without a successor there is no capture to hide behind, so the layer itself has to stay until
  // its own fade ends.
  ASSERT_NE(FindPictureLayer("s_mira"), nullptr);
  Settle();
  EXPECT_EQ(FindPictureLayer("s_mira"), nullptr);
}

TEST_F(PicturesTest, AnEmptyNameAtPositionOneTakesEveryStandOffUnderACrossFade) {
  WritePicture("bmp/stand/ilse.png", 20, 40);
  WritePicture("bmp/stand/mira.png", 20, 40);
  WritePicture("bmp/visual/wall.png", 8, 8);
  // The background is here to show that the command removes stands and leaves other picture layers
  // alone.
  CmdLayer("wall", "BG", 0, 0, 0, 0, 0, -1, -1);
  CmdStand("ilse", 4, 0.0, 0);
  CmdStand("mira", 5, 0.0, 0);
  AccumulatedActionTime() = 0.0;
  CmdStand("", 1, 0.3, 0);
  EXPECT_EQ(FindPictureLayer("s_ilse"), nullptr);
  EXPECT_EQ(FindPictureLayer("s_mira"), nullptr);
  EXPECT_NE(FindPictureLayer("BG"), nullptr);
  ASSERT_NE(Row("FADE"), nullptr);
  // Two stands go, but the time is counted once, since a single capture covers them both.
  EXPECT_DOUBLE_EQ(AccumulatedActionTime(), 0.3);
  Settle();
  EXPECT_EQ(Row("FADE"), nullptr);
  EXPECT_NE(FindPictureLayer("BG"), nullptr);
}

TEST_F(PicturesTest, StandsTakeNoTimeWhileEffectsAreOff) {
  WritePicture("bmp/stand/ilse.png", 20, 40);
  auto& settings = sorvane::settings::MainSettingValues();
  settings.Set("AdvEffectEnable", 0);
  // With effects off the requested 2.0 s becomes 0, so the stand below gets no fade action at all.
  EXPECT_EQ(StandSeconds(2.0), 0.0);
  CmdStand("ilse", 3, 2.0, 0);
  EXPECT_TRUE(FindPictureLayer("s_ilse")->actions.empty());
  // The fixture does not reset the settings, so the effects are switched on again here; the two
  // checks below need them on as well.
  settings.Set("AdvEffectEnable", 1);
  // A negative time asks for the default of 0.3 s; other times are taken as given.
  EXPECT_EQ(StandSeconds(-1.0), 0.3);
  EXPECT_EQ(StandSeconds(2.0), 2.0);
}

TEST_F(PicturesTest, AFaceSitsAtTheLeftOrMirroredAtTheRightAndFadesWithItsWindow) {
  WritePicture("bmp/face/mina.png", 16, 24);
  for (const bool right : {false, true}) {
    SCOPED_TRACE(right);
    // The side is read from this flag when the face is made, so it has to be set before CmdFace.
    SetSystemFlag(kFlagFaceRight, right);
    CmdFace("mina");
    D3DPlane* face = CurrentPage().facePlane.get();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CurrentPage().faceRight, right ? 1 : 0);
    // The pivot is the picture's outer bottom corner: x 0 at the left, and the full width of 16
    // for the mirrored face at the right. With y at 720 the face stands on the lower edge of the
    // screen.
    EXPECT_FLOAT_EQ(face->pivot_x, right ? 16.0f : 0.0f);
    EXPECT_FLOAT_EQ(face->pivot_y, 24.0f);
    EXPECT_FLOAT_EQ(face->y, 720.0f);
    // The window is hidden: the face is clear and slid out by its width.
    ASSERT_EQ(FaceFade(face, face->update_data), S_OK);
    EXPECT_EQ(face->color >> 24, 0u);
    // At the right that is 1280 + 16 = 1296, at the left 0 - 16 = -16, so the face is wholly
    // outside the screen while its window is hidden.
    EXPECT_FLOAT_EQ(face->x, right ? 1296.0f : -16.0f);
    ShowMessageWindowNow();
    // The fade step is called directly with the plane's own data, so no frame loop is needed to
    // see its effect.
    FaceFade(face, face->update_data);
    EXPECT_EQ(face->color >> 24, 255u);
    EXPECT_FLOAT_EQ(face->x, right ? 1280.0f : 0.0f);
    // The next round expects a hidden window again, so this one is hidden before the other side is
    // tried.
    HideMessageWindow(true);
  }
  SetSystemFlag(kFlagFaceRight, false);
  CmdFace("*");
  EXPECT_FALSE(CurrentPage().facePlane);
  // The face is put back so that the null name below has something to take away, as "*" had.
  CmdFace("mina");
  CmdFace(nullptr);
  EXPECT_FALSE(CurrentPage().facePlane);
  CmdFace("nobody");
  EXPECT_FALSE(CurrentPage().facePlane);
}

// The face shown beside a page is its backlog entry's face, so the backlog's dump names it; a face
// taken away or one that could not be shown leaves the entry without one.
TEST_F(PicturesTest, TheFaceShownIsThePagesBacklogFace) {
  WritePicture("bmp/face/ilse.png", 16, 24);
  BacklogScreen backlog;
  // The service keeps using this local object, so it is unhooked at the end of the test, before
  // the object goes out of scope.
  ScenarioServices().backlog.Use(&backlog);
  struct Case {
    const char* face;
    bool before_the_line;
    const char* entry_face;
  } const cases[] = {
      {"ilse", false, "ilse"},           {"ilse", true, "ilse"}, {"*", false, ""}, {"nobody", false, ""},
      {"..\\..\\save\\ilse", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    backlog.Reset();
    // A script may give the face before or after the line. Both orders must reach the same entry:
    // the first has to be carried into the page, the second added to one already begun.
    if (c.before_the_line) CmdFace(c.face);
    backlog.AddPage("Ilse", "Oren! You kept the night train waiting for us?");
    if (!c.before_the_line) CmdFace(c.face);
    backlog.Commit();
    ASSERT_EQ(backlog.store.entries().size(), 1u);
    EXPECT_EQ(backlog.store.entries().back().face, c.entry_face);
    const std::vector<std::string> dump = backlog.store.DumpLines({});
    // For an entry without a face this looks for the bare label, which must not turn up either:
    // the dump leaves the line out instead of printing it empty.
    const bool named = std::find(dump.begin(), dump.end(), std::string(" face  : ") + c.entry_face) != dump.end();
    EXPECT_EQ(named, *c.entry_face != 0);
  }
  ScenarioServices().backlog.Use(nullptr);
}

TEST_F(PicturesTest, NamesThatLeaveTheirFolderAreRefusedAndLogged) {
  WritePicture("bmp/visual/wall.png", 8, 8);
  WritePicture("bmp/face/x.png", 8, 8);
  WritePicture("save/secret.png", 8, 8);
  WritePicture("sprite/dibo.png", 6, 6);
  struct Case {
    const char* name;
    bool confined;
  } names[] = {{"wall", true},
               {"sub\\wall", true},
               {"..\\face\\x", false},
               {"..\\..\\save\\secret", false},
               {"a\\..\\..\\x", false},
               {"\\etc\\x", false},
               {"/etc/x", false},
               {"C:\\x", false},
               {"a\\\\b", false},
               {"a\\.\\b", false},
               {"", false},
               {"a/", false}};
  // A name is accepted when each of its parts is a plain one. Parts that are empty, "." or ".."
  // are refused, as are a leading separator, a drive and a trailing slash, while a subfolder such
  // as sub\wall is fine.
  for (const Case& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConfinedName(c.name), c.confined);
  }
  // The length is passed explicitly, because a plain string would end at the zero byte and be
  // tested as just "a".
  EXPECT_EQ(ConfinedName(std::string_view("a\0b", 3)), false);

  for (const char* hostile : {"..\\..\\save\\secret", "..\\face\\x", "C:\\Windows\\x"}) {
    SCOPED_TRACE(hostile);
    // The log is emptied for each name, so the three messages below must come from this round's
    // commands.
    log.clear();
    CmdLayer(hostile, "BG", 0, 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(FindPictureLayer("BG"), nullptr);
    CmdFace(hostile);
    EXPECT_FALSE(CurrentPage().facePlane);
    CmdStand(hostile, 3, 0.0, 0);
    // Checks the whole list, because a refused stand must not leave even an empty row behind.
    EXPECT_EQ(Layers().size(), 0u);
    EXPECT_TRUE(Logged("Picture name refused: visual\\")) << log;
    EXPECT_TRUE(Logged("Picture name refused: face\\")) << log;
    EXPECT_TRUE(Logged("Picture name refused: stand\\")) << log;
  }
  log.clear();
  CmdSprite("..\\script\\x", "SP", 0, 0, "", false);
  CmdL2dLayer("..\\..\\x", "L", -1);
  EXPECT_TRUE(Logged("Sprite name refused: ..\\script\\x")) << log;
  EXPECT_TRUE(Logged("Model name refused: ..\\..\\x")) << log;
  EXPECT_TRUE(Layers().empty());

  // The one way out: a picture of the sprite folder.
  const std::string from_sprite = PicturePath("face", "..\\Sprite\\dibo");
  // The folder is matched without regard to case, as "Sprite" here and "sprite" below both work,
  // and the result is the path inside the sprite folder with its extension found.
  EXPECT_EQ(from_sprite, MakeFilePath(6, "%s", "dibo.png"));
  CmdFace("..\\sprite\\dibo");
  ASSERT_TRUE(CurrentPage().facePlane);
  // The width of 6 identifies dibo.png, since the other pictures of this test are 8 wide.
  EXPECT_EQ(CurrentPage().facePlane->width, 6);
  CmdLayer("..\\sprite\\dibo", "BG", 0, 0, 0, 0, 0, -1, -1);
  EXPECT_NE(FindPictureLayer("BG"), nullptr);
}

TEST_F(PicturesTest, EffectValuesAreFilledByType) {
  // The rectangle is moved off the origin but stays 1280 x 720, so values that include its corner
  // differ from those that just scale with its size.
  GameRect = RECT{10, 20, 1290, 740};
  struct Case {
    int type;
    float a, b;  // as floats, or integers in `ia` where `integer` is set
    bool integer;
    std::uint32_t ia;
  } cases[] = {{1, 640.0f, 180.0f, false, 0}, {3, 640.0f, 180.0f, false, 0},
               {2, 650.0f, 200.0f, false, 0}, {5, 0.5f, 0.25f, false, 0},
               {14, 0.5f, 0.25f, false, 0},   {6, 180.0f, 0.0f, false, 0},
               {8, 0.5f, 0.25f, false, 0},    {4, 0, 0, true, 127},
               {13, 0, 0, true, 0},           {9, 0, 0, true, 0},
               {16, 0, 0, true, 0x80102030u}};
  // With 0.5 and 0.25 given, types 1 and 3 get 640 and 180, scaled by the size. Type 2 adds the
  // corner, 10 + 640 and 20 + 180. Type 4 turns 0.5 into 127, cut down from 127.5, and type 16
  // packs the four integers into one value, 0x80 highest.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PendingLayerActions().clear();
    CmdEffect(c.type, 0.5, 0.25, 0x80, 0x10, 0x20, 0x30, "", 1000, 1000);
    ASSERT_EQ(PendingLayerActions().size(), 1u);
    const LayerAction& a = PendingLayerActions()[0];
    EXPECT_EQ(a.type, c.type);
    if (c.integer) {
      EXPECT_EQ(a.value1, c.ia);
    } else {
      EXPECT_FLOAT_EQ(a.f1(), c.a);
      EXPECT_FLOAT_EQ(a.f2(), c.b);
    }
    EXPECT_EQ(a.duration, 0.0);  // 1000 keeps the default
    EXPECT_EQ(a.ease, 0);
  }
  // The rectangle is global and is put back for the tests that follow.
  GameRect = RECT{0, 0, 1280, 720};
  PendingLayerActions().clear();
  // 7.9 is cut to 7, not rounded. The sign of the duration is a flag: -1.0 means one second that
  // the script does not wait for.
  CmdEffect(13, 7.9, 0, 0, 0, 0, 0, "", -1.0, 2);
  CmdEffect(11, 1.0, 0, 0, 0, 0, 0, "walk", 1.0, 0);
  // This is a reference to the live list, so it also shows the sound action queued further down,
  // after the list has been cleared.
  const LayerActionList& list = PendingLayerActions();
  EXPECT_EQ(list[0].value1, 7u);
  EXPECT_FALSE(list[0].blocking());
  EXPECT_EQ(list[0].duration, 1.0);
  EXPECT_EQ(list[0].ease, 2);
  EXPECT_EQ(list[1].text, "walk");
  EXPECT_EQ(list[1].value1, 1u);
  EXPECT_TRUE(list[1].blocking());
  PendingLayerActions().clear();

  // A sound's value is its percent of the sound-effect level (0..10000), not of the volume setting.
  const int level = SeVolumeLevel;
  SeVolumeLevel = 8000;
  // 50 percent of the level 8000 gives 4000. The level is changed for this call alone and then
  // restored, since it is global.
  CmdEffect(15, 50.0, 0, 0, 0, 0, 0, "bell", 1000, 1000);
  SeVolumeLevel = level;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "bell");
  EXPECT_EQ(list[0].value1, 4000u);
  PendingLayerActions().clear();
}

TEST_F(PicturesTest, UnnamedSpriteLayersAreNumberedFromTheRunningCounter) {
  // The counter runs on across tests, so the expected names are built from its present value and
  // not from a fixed number.
  const int first = SpriteLayerCounter();
  char expected[2][16];
  std::snprintf(expected[0], sizeof expected[0], "sp%04d", first);
  std::snprintf(expected[1], sizeof expected[1], "sp%04d", first + 1);
  // No such sprite exists, yet the layer name is still chosen and its number used up.
  CmdSprite("nothing", "", 0.5, 0.5, "", false);
  EXPECT_EQ(LastLayerName(), expected[0]);
  CmdSprite("nothing", "", 0.5, 0.5, "", false);
  EXPECT_EQ(LastLayerName(), expected[1]);
  CmdSprite("nothing", "NAMED", 0.5, 0.5, "", false);
  EXPECT_EQ(LastLayerName(), "NAMED");
  // The named sprite took no number, so the counter has moved by two after three commands.
  EXPECT_EQ(SpriteLayerCounter(), first + 2);
}

TEST_F(PicturesTest, APatchBeyondTheLimitIsLeftOutWhileTheLimitIsOn) {
  WritePicture("bmp/visual/room.png", 8, 8, 0xFF000000u);
  WritePicture("bmp/visual/spot.png", 2, 2, 0xFFFFFFFFu);
  CmdLayer("room", "ROOM", 0, 0, 0, 0, 0, -1, -1);
  CLayer* room = FindPictureLayer("ROOM");
  ASSERT_NE(room, nullptr);
  // Reads one pixel of the layer's texture. Rows are Pitch bytes apart, which may be more than the
  // width needs, so y is applied in bytes and x in 32-bit pixels. A failed lock counts as not
  // white, and a successful one is released before returning.
  auto white_at = [&](int x, int y) {
    D3DLOCKED_RECT locked{};
    if (FAILED(room->texture->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return false;
    const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    const bool white = reinterpret_cast<const std::uint32_t*>(row)[x] == 0xFFFFFFFFu;
    room->texture->texture->UnlockRect(0);
    return white;
  };
  auto& settings = sorvane::settings::MainSettingValues();
  settings.Set("LimitDifferenceCG", 1);
  CmdPatch("spot", "ROOM", 600, 2);
  // Each of the two patches breaks the limit along one axis, so both have to be checked. The empty
  // layer name stands for ROOM, as the painted pixel below confirms.
  CmdPatch("spot", "", 2, 600);
  EXPECT_FALSE(white_at(2, 2));
  // This one is within the limit and does get painted, which shows that the setting does not
  // simply turn patches off.
  CmdPatch("spot", "", 4, 4);
  EXPECT_TRUE(white_at(4, 4));
  settings.Set("LimitDifferenceCG", 0);
  CmdPatch("spot", "", 600, 0);  // off the texture: clipped, nothing breaks
  // None of these patches may leave the marker file in the user folder.
  EXPECT_FALSE(std::filesystem::exists(base_ / "user" / kPatchMarkerFile));
}

TEST_F(PicturesTest, IsExistAnswersPerKind) {
  WritePicture("bmp/visual/wall.png", 8, 8);
  CmdLayer("wall", "WALL", 0, 0, 0, 0, 0, -1, -1);
  // A row with a sprite and no picture, so that kinds 3 and 4 can be told apart by the same name.
  Layers().emplace_back().name = "SPR";
  Layers().back().sprite = std::make_unique<CSprite>();
  // The texture loaded by CmdLayer is looked up by the path that MakeFilePath gives for it.
  const std::string texture = MakeFilePath(18, "visual\\%s", "wall");
  struct Case {
    const char* name;
    int kind;
    bool exists;
  } cases[] = {{"bmp/visual/wall.png", 1, true},
               {"bmp/visual/none.png", 1, false},
               {texture.c_str(), 2, true},
               {"none", 2, false},
               {"wall", 3, true},
               {"WALL", 3, true},
               {"SPR", 3, false},
               {"SPR", 4, true},
               {"WALL", 4, false},
               {"WALL", 5, false},
               {"SPR", 0, false}};
  // Kind 1 asks for a file, 2 for a loaded texture and 3 for a picture layer, by its picture's
  // name or its own. Kind 4 asks for a sprite layer, and the unknown kinds 0 and 5 answer no even
  // for names that exist.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
    EXPECT_EQ(CmdIsExist(c.name, c.kind), c.exists);
  }
}

TEST_F(PicturesTest, RenameClearAndPriorityWorkOnTheirRows) {
  CreateColorLayer("BG", 0xFF000000u, 0, 64, 32);
  CreateColorLayer("BG2", 0xFF000000u, 5, 64, 32);
  CmdRename("BG2", "SKY");
  // The remembered name follows the rename, so a later command with an empty name still finds the
  // layer.
  EXPECT_EQ(LastLayerName(), "SKY");
  EXPECT_NE(FindPictureLayer("SKY"), nullptr);
  CmdPriority("SKY", 30);
  // A negative priority leaves the row's value as it is, so 30 remains.
  CmdPriority("SKY", -1);
  EXPECT_EQ(Row("SKY")->priority, 30);
  CmdClear("SKY");
  EXPECT_EQ(Row("SKY"), nullptr);
  EXPECT_NE(Row("BG"), nullptr);
  ScenarioScreen().background = 0xFF336699u;
  // An empty name clears the whole list and also turns the background opaque black, which is why
  // another colour is set first.
  CmdClear("");
  EXPECT_TRUE(Layers().empty());
  EXPECT_EQ(ScenarioScreen().background, 0xFF000000u);
}

// `_setbgcolor` as scripts call it: the background becomes opaque, each part taken modulo 256.
TEST_F(PicturesTest, SetBgColorPacksEachPartModulo256) {
  // The picture operations and the function set are put in place before the state is opened, so
  // that the script calls find them.
  FillPictureOperations();
  UseScriptFunctionSet();
  LuaState host;
  ASSERT_TRUE(host.Open());
  const struct {
    const char* call;
    D3DCOLOR colour;
  } cases[] = {
      {"_setbgcolor(255, 128, 0)", 0xFFFF8000u},
      {"_setbgcolor(256, 0, 0)", 0xFF000000u},
      {"_setbgcolor(1, 2, 3)", 0xFF010203u},
      {"_setbgcolor(-1, 511, 258)", 0xFFFFFF02u},
  };
  for (const auto& c : cases) {
    // None of the cases expects this colour, so a call that did nothing would be noticed.
    ScenarioScreen().background = 0x12345678u;
    ASSERT_TRUE(host.DoBuffer(c.call, std::strlen(c.call), "=test")) << c.call;
    // In the last case -1 and 511 both wrap to 255 and 258 wraps to 2, giving 0xFFFFFF02; parts
    // are not clamped.
    EXPECT_EQ(ScenarioScreen().background, c.colour) << c.call;
  }
  EXPECT_EQ(log.find("has no operation"), std::string::npos) << log;
  SetScriptFunctionRegistrar(nullptr);
  ScenarioScreen().background = 0xFF000000u;
}

// A model standing in for the runtime: records the motions it is asked to start and where it looks,
// has one hit area "head" and plays a motion while `playing` is set.
class RecordingModel : public CL2DModel {
 public:
  void SetMotion(const std::string& name, int type, bool) override {
    // Name and type are joined, as in "tap:1", so one comparison checks both.
    motions.push_back(name + ":" + std::to_string(type));
  }
  bool IsMotionPlaying() const override { return playing; }
  void LookAt(float x, float y) override {
    // Coordinates are cut to whole numbers, so the gaze can be compared as text such as "640,360".
    look = std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  }
  void LookAhead() override { look = "ahead"; }
  bool HitAreaRect(const std::string& area, float* l, float* t, float* r, float* b) override {
    // For an unknown area the outputs stay untouched, so a caller must look at the result before
    // using them.
    if (area != "head") return false;
    *l = 100.0f, *t = 50.0f, *r = 200.0f, *b = 150.0f;
    return true;
  }
  std::vector<std::string> motions;
  std::string look;
  bool playing = false;
};

// A model layer named `name`; its model.
RecordingModel* ModelLayer(const char* name) {
  auto model = std::make_unique<RecordingModel>();
  // The plain pointer is taken before the model moves into its row. The row owns it from then on,
  // so the pointer is good just as long as that row stays.
  RecordingModel* made = model.get();
  LayerEntry& row = Layers().emplace_back();
  row.name = name;
  row.kind = LAYERKIND_L2D;
  row.model = std::move(model);
  return made;
}

TEST_F(PicturesTest, Live2DRequestsQueueByModelAndIdleMotionsComeFromTheList) {
  // Spaces, commas and slashes all separate names, and the empty pieces between them are dropped,
  // so a list of separators alone gives nothing.
  EXPECT_EQ(SplitMotionList("wave nod,bow/jump"), (std::vector<std::string>{"wave", "nod", "bow", "jump"}));
  EXPECT_EQ(SplitMotionList(" ,/"), std::vector<std::string>{});

  // Requests with an empty model name go to the layer named last.
  LastLayerName() = "MIKA";
  CmdL2dEyes(true, "");
  CmdL2dEyes(false, "");
  CmdL2dTouch("head", "tap", "a b", "");
  CmdL2dFree(2.0, "idle", "wave nod,bow/jump", "OTHER");
  // The two eye requests stay side by side; a newer one does not replace the older in the queue.
  ASSERT_EQ(Live2DControls().size(), 4u);
  EXPECT_EQ(Live2DControls()[0].model, "MIKA");
  EXPECT_EQ(Live2DControls()[0].kind, Live2DControls()[1].kind);
  EXPECT_EQ(Live2DControls()[2].area, "head");
  EXPECT_EQ(Live2DControls()[3].interval, 2.0);

  // MIKA has a layer; OTHER has none and its request goes.
  RecordingModel* mika = ModelLayer("MIKA");
  UpdateLive2DControls(0.1, live2d_input_t{});
  EXPECT_EQ(Live2DControls().size(), 3u);
  Live2DControls().clear();
  CmdL2dFree(1.0, "idle", "wave nod,bow/jump", "MIKA");
  mika->playing = true;
  // Eight steps make 2 s, twice the interval of 1 s, yet nothing may start.
  for (int i = 0; i < 8; ++i) UpdateLive2DControls(0.25, live2d_input_t{});  // no wait while a motion plays
  EXPECT_TRUE(mika->motions.empty());
  mika->playing = false;
  // The third step reports activity, so there are 0.5 s of idling before it and 0.5 s after it.
  // Neither reaches the interval, although 1.25 s pass in total.
  for (int i = 0; i < 5; ++i) UpdateLive2DControls(0.25, live2d_input_t{false, i != 2});  // activity restarts the wait
  EXPECT_TRUE(mika->motions.empty());
  // Another 1 s brings the wait from 0.5 to 1.5 s, which passes the interval once and falls short
  // of a second time, hence exactly one motion.
  for (int i = 0; i < 4; ++i) UpdateLive2DControls(0.25, live2d_input_t{});
  ASSERT_EQ(mika->motions.size(), 1u);
  const std::string started = mika->motions[0].substr(0, mika->motions[0].find(':'));
  // Which motion is picked from the list is not fixed, so any of the four is accepted.
  EXPECT_TRUE(started == "wave" || started == "nod" || started == "bow" || started == "jump") << started;
}

TEST_F(PicturesTest, Live2DEyesFollowAnActiveCursorAndTouchesStartAMotionInTheirArea) {
  RecordingModel* mika = ModelLayer("MIKA");
  CmdL2dEyes(true, "MIKA");
  CmdL2dTouch("head", "tap", "", "MIKA");
  // The idle input has its cursor at 0,0; the gaze staying at 640,360 shows that an idle cursor's
  // place is not followed.
  const live2d_input_t idle{false, true, 0.0f, 0.0f};
  UpdateLive2DControls(0.5, live2d_input_t{false, false, 640.0f, 360.0f});
  EXPECT_EQ(mika->look, "640,360");
  for (int i = 0; i < 5; ++i) UpdateLive2DControls(0.5, idle);
  EXPECT_EQ(mika->look, "640,360");  // 2.5 s idle
  // This step completes 3 s without activity, and the eyes return to looking ahead.
  UpdateLive2DControls(0.5, idle);
  EXPECT_EQ(mika->look, "ahead");

  struct Click {
    float x, y;
    bool playing;
    std::size_t motions;
  } clicks[] = {
      {150.0f, 100.0f, false, 1}, {250.0f, 100.0f, false, 1}, {150.0f, 100.0f, true, 1}, {100.0f, 50.0f, false, 2}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.playing));
    mika->playing = c.playing;
    // The area spans 100 to 200 across and 50 to 150 down. The second click misses it at x 250,
    // the third hits but is ignored because a motion is playing, and the fourth lies exactly on
    // the corner, which counts as inside.
    UpdateLive2DControls(0.1, live2d_input_t{true, false, c.x, c.y});
    EXPECT_EQ(mika->motions.size(), c.motions);
  }
  EXPECT_EQ(mika->motions[0], "tap:1");
  EXPECT_EQ(mika->look, "100,50");  // the eyes follow the clicking cursor
  mika->playing = true;
  UpdateLive2DControls(0.1, live2d_input_t{false, false, 300.0f, 300.0f});
  EXPECT_EQ(mika->look, "ahead");  // a playing motion takes them back ahead
}

}  // namespace

namespace {

// The pictures a layer or a patch shows are marked seen for the title's gallery, by the name the
// script gave (a patch's even when it is left out); a copy of a layer ("#...") and a colour layer show no picture of
// their own.
TEST_F(PicturesTest, ThePicturesShownAreMarkedSeenByTheirNames) {
  struct gallery_t : ScenarioGallery {
    bool SetMeFlag(const char* name, bool save) override {
      // Marks must be asked to be saved, so that flag is checked on every call.
      EXPECT_TRUE(save);
      seen.emplace_back(name);
      return true;
    }
    std::vector<std::string> seen;
  } gallery;
  // The slot refers to this local object and is emptied before the test ends.
  GallerySlot().Use(&gallery);
  std::vector<std::string>& seen = gallery.seen;
  WritePicture("bmp/visual/room.png", 8, 8);
  WritePicture("bmp/visual/spot.png", 2, 2);
  CmdLayer("room", "ROOM", 0, 0, 0, 0, 0, -1, -1);
  // This copies the layer ROOM, so "room" must not be recorded a second time.
  CmdLayer("#ROOM", "COPY", 0, 0, 0, 0, 0, -1, -1);
  CmdLayer("", "TINT", 255, 0, 0, 0, 0, -1, -1);
  CmdPatch("spot", "ROOM", 1, 1);
  // A patch is marked seen before anything can leave it out: no such layer, or beyond the limit.
  CmdPatch("glint", "NOWHERE", 1, 1);
  sorvane::settings::MainSettingValues().Set("LimitDifferenceCG", 1);
  CmdPatch("flash", "ROOM", 600, 1);
  sorvane::settings::MainSettingValues().Set("LimitDifferenceCG", 0);
  GallerySlot().Use(nullptr);
  // The order matters as well: names are recorded as the commands run, and neither COPY nor TINT
  // adds one.
  EXPECT_EQ(seen, (std::vector<std::string>{"room", "spot", "glint", "flash"}));
}

}  // namespace

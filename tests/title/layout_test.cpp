// Title layouts: grids of cells, gallery-linked cells, page filters, bounded text fields, tracks,
// and what drawing a button answers.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"
#include "title/gallery.h"
#include "title/title_button.h"
#include "title/title_records.h"
#include "title/title_screen.h"
#include "title_fixture.h"

namespace {

using title_test::LayoutSpec;

// Follows title layouts from record bytes to drawn buttons. Layout specs are turned into bytes,
// parsed into records and expanded into buttons, with the gallery, page and placement deciding
// which cells appear and where. The track tests work on animation state alone: AdvanceTracks
// spends time on the tracks, and EvaluateTracks then gives the pose for one look of a button. The
// last test draws real buttons on a null device whose results are queued beforehand, so the answer
// of DrawTitleButton can be compared with the draws made.
std::vector<title::TitleButton> Expand(const std::vector<LayoutSpec>& specs, const title::Gallery& gallery = {},
                                       int page = -1, title::LayoutPlacement placement = {}) {
  return title::ExpandLayout(title::ParseLayoutRecords(title_test::LayoutBytes(specs)), {}, gallery, page, placement);
}

// Cells fill row by row, and the limit cuts the 3 by 2 grid to four. The results count up with the
// cells: button 3 is column 0 of row 1, so it lies at 10, 20 + 50 = 70 and answers 7 + 3 = 10 on
// the left and 30 + 3 = 33 on the right.
TEST(TitleLayout, GridWithCellLimitGivesCellsInOrder) {
  LayoutSpec s;
  s.columns = 3;
  s.rows = 2;
  s.limit = 4;
  s.x = 10;
  s.y = 20;
  s.left = 7;
  s.right = 30;
  const auto buttons = Expand({s});
  ASSERT_EQ(buttons.size(), 4U);
  const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i].rect.left, 10 + 120 * cells[i].first);
    EXPECT_EQ(buttons[i].rect.top, 20 + 50 * cells[i].second);
    EXPECT_EQ(buttons[i].rect.right, buttons[i].rect.left + 100);
    // The source picture steps by the cell's width of 100, while the place on screen steps by 120.
    EXPECT_EQ(buttons[i].sourceRects[0].left, 100 * cells[i].first);
    EXPECT_EQ(buttons[i].leftResult, 7 + static_cast<int>(i));
    EXPECT_EQ(buttons[i].rightResult, 30 + static_cast<int>(i));
    EXPECT_EQ(buttons[i].scriptName, "title");
    EXPECT_EQ(buttons[i].label, "");
  }
}

TEST(TitleLayout, ArrangementsAndScale) {
  LayoutSpec s;
  s.columns = 2;
  s.rows = 2;
  s.limit = 4;
  // Going down first, button 1 is column 0 of row 1, where the row order would have put it at
  // column 1 of row 0.
  s.arrangement = 2;  // column by column
  auto buttons = Expand({s});
  ASSERT_EQ(buttons.size(), 4U);
  EXPECT_EQ(buttons[1].rect.left, 0);
  EXPECT_EQ(buttons[1].rect.top, 50);
  s.arrangement = 3;  // diagonal: both steps by max(j, k)
  buttons = Expand({s});
  EXPECT_EQ(buttons[3].rect.left, 120);
  EXPECT_EQ(buttons[3].rect.top, 50);
  s.arrangement = 0;  // every cell at the origin
  // The scale of 1.5 applies to the size, 100 by 40 becoming 150 by 60, while the offset of 8 and
  // 4 is added unscaled.
  buttons = Expand({s}, {}, -1, {1.5, 8, 4});
  EXPECT_EQ(buttons[3].rect.left, 8);
  EXPECT_EQ(buttons[3].rect.top, 4);
  EXPECT_EQ(buttons[3].rect.right, 8 + 150);
  EXPECT_EQ(buttons[3].rect.bottom, 4 + 60);
}

TEST(TitleLayout, GalleryFiltering) {
  title::Gallery gallery;
  ASSERT_TRUE(gallery.LoadNames(title_test::TextRecords({"ev01", "ev02+ev02b", "*", "ev04"})));
  ASSERT_TRUE(gallery.LoadScrambleKey(title_test::Word(77)));
  // Reads as a missing file, so the gallery starts with no flags, and accepts writes without
  // keeping them.
  struct NoFile : title::FlagFileStore {
    std::optional<std::vector<std::uint8_t>> Read(int) override { return std::nullopt; }
    bool Write(int, std::span<const std::uint8_t>) override { return true; }
  } store;
  ASSERT_TRUE(gallery.LoadFlagData(200, store));
  // One name of the two is enough for item 1 to count as seen.
  ASSERT_TRUE(gallery.SetMeFlag("EV02B", false));  // case ignored

  LayoutSpec unseen;
  unseen.columns = 4;
  unseen.limit = 4;
  // Link 1 keeps the cells whose item is unseen, and link 2 below keeps those whose item is seen.
  unseen.link = 1;
  unseen.left = 0;
  LayoutSpec seen = unseen;
  seen.link = 2;
  LayoutSpec after;
  after.left = 50;
  const auto buttons = Expand({unseen, seen, after}, gallery);
  // Unseen: items 0 and 3 (not clickable); seen: item 1; the placeholder shows in neither.
  ASSERT_EQ(buttons.size(), 4U);
  EXPECT_EQ(buttons[0].itemIndex, 0);
  EXPECT_EQ(buttons[0].leftResult, -1);
  EXPECT_EQ(buttons[1].itemIndex, 3);
  // Cells left out still hold their place in the grid: item 3 stays at 3 * 120 = 360 instead of
  // closing up to item 0.
  EXPECT_EQ(buttons[1].rect.left, 360);
  EXPECT_EQ(buttons[2].itemIndex, 1);
  // The result counts by cell and not by buttons shown: 0 + 1 for item 1, though it is the first
  // button of its record.
  EXPECT_EQ(buttons[2].leftResult, 1);
  EXPECT_EQ(buttons[3].leftResult, 50);
  EXPECT_EQ(buttons[3].itemIndex, -1);
}

// A page of 2 shows the record on page 2 alone, and -2 shows it on the other pages tried,
// including -1, where no page is set. A record that leaves the page at its default shows on them
// all.
TEST(TitleLayout, PageFilter) {
  LayoutSpec every, onlyTwo, notTwo;
  onlyTwo.page = 2;
  notTwo.page = -2;
  every.left = 1;
  onlyTwo.left = 2;
  notTwo.left = 3;
  const auto results = [&](int page) {
    std::vector<int> out;
    for (const auto& b : Expand({every, onlyTwo, notTwo}, {}, page)) out.push_back(b.leftResult);
    return out;
  };
  EXPECT_EQ(results(2), (std::vector<int>{1, 2}));
  EXPECT_EQ(results(1), (std::vector<int>{1, 3}));
  EXPECT_EQ(results(-1), (std::vector<int>{1, 3}));
}

// A record takes 252 bytes, and its text fields hold 32 characters. A field filled to the end has
// no zero byte, so reading must stop at the field's width and not go on looking for a terminator.
TEST(TitleRecords, FixedTextFieldsStayInTheirBounds) {
  LayoutSpec s;
  s.normal = std::string(32, 'n');  // fills the field, no terminator
  s.hover = "hov.png";
  s.script = std::string(32, 's');
  s.label = std::string(32, 'l');
  const auto records = title::ParseLayoutRecords(title_test::LayoutBytes({s}));
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].images[0], std::string(32, 'n'));
  EXPECT_EQ(records[0].images[1], "hov.png");
  EXPECT_EQ(records[0].images[2], "");
  EXPECT_EQ(records[0].scriptName, std::string(32, 's'));
  EXPECT_EQ(records[0].label, std::string(32, 'l'));
  // A trailing part shorter than a record is ignored.
  auto bytes = title_test::LayoutBytes({s});
  bytes.resize(252 + 100);
  EXPECT_EQ(title::ParseLayoutRecords(bytes).size(), 1U);
  // One byte short of a record gives no record at all.
  EXPECT_TRUE(title::ParseLayoutRecords(std::vector<std::uint8_t>(251)).empty());
}

// At 0.5, curves 9, 10 and 11 give 0.25, 0.125 and 0.0625, the second, third and fourth powers.
// Curve 12 gives 0.5 at both 0.25 and 0.75, so it does not simply rise. The index -1 is accepted
// and gives 1.
TEST(TitleCurves, Table) {
  struct Case {
    int index;
    double x;
    double expect;
  };
  const Case cases[] = {
      {0, 0.3, 1.0},  {1, 0.3, 0.3},    {2, 1.0, 1.0},     {3, 0.5, 0.5},   {4, 0.25, 0.5},  {5, 0.0625, 0.5},
      {9, 0.5, 0.25}, {10, 0.5, 0.125}, {11, 0.5, 0.0625}, {12, 0.25, 0.5}, {12, 0.75, 0.5}, {13, 0.5, 1.0},
      {14, 0.5, 1.0}, {15, 0.125, 0.5}, {20, 0.25, 0.25},  {22, 0.5, 1.0},  {8, 0.0, 0.0},   {8, 1.0, 1.0},
      {19, 0.5, 1.0}, {19, 0.0, 0.0},   {23, 0.5, 1.0},    {-1, 0.5, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_NEAR(title::TitleCurve(c.index, c.x), c.expect, 1e-6);
  }
}

// The default curve 1 is the straight line, so expected poses can be worked out by hand. A
// stateMask of 1 covers looks 0 and 1 but not 2, as the move test shows.
title::AnimationTrack Track(int kind, float delay, float duration, std::array<float, 4> params, int curve = 1) {
  title::AnimationTrack t;
  t.id = 1;
  t.stateMask = 1;
  t.kind = kind;
  t.delay = delay;
  t.duration = duration;
  t.curve = curve;
  t.params = params;
  return t;
}

TEST(TitleTracks, MoveRunsAndFinishes) {
  std::vector<title::AnimationTrack> tracks{Track(1, 1, 2, {100, 40, 0, 0})};
  // The delay uses up 1 of the 2 seconds, and the second left is half of the duration: 100 * 0.5 =
  // 50 and 40 * 0.5 = 20.
  title::AdvanceTracks(tracks, 2.0);
  EXPECT_NEAR(title::EvaluateTracks(tracks, 0).moveX, 50, 1e-4);
  EXPECT_NEAR(title::EvaluateTracks(tracks, 1).moveY, 20, 1e-4);
  EXPECT_EQ(title::EvaluateTracks(tracks, 2).moveX, 0);  // the pressed look is not in its mask
  // 1.999 of the 2 seconds have run, which gives 99.95, just short of the end.
  title::AdvanceTracks(tracks, 0.999);
  EXPECT_NEAR(title::EvaluateTracks(tracks, 0).moveX, 100, 0.1);
  // This step passes the end at 3 seconds. A finished track is marked by a duration of 0 and no
  // longer adds to the pose, so the move falls back to 0 and is not held at 100.
  title::AdvanceTracks(tracks, 0.01);
  EXPECT_EQ(tracks[0].duration, 0);
  EXPECT_EQ(title::EvaluateTracks(tracks, 0).moveX, 0);
}

TEST(TitleTracks, ChainOfSameKindRunsOneAfterAnother) {
  // Two moves in a run and a colour after them: the first unfinished move wins, the colour applies.
  std::vector<title::AnimationTrack> tracks{Track(1, 0, 1, {10, 0, 0, 0}), Track(1, 0, 3, {0, 30, 0, 0}),
                                            Track(4, 0, 1, {0, 1, 1, 1})};
  title::AdvanceTracks(tracks, 0.5);
  auto pose = title::EvaluateTracks(tracks, 0);
  EXPECT_NEAR(pose.moveX, 5, 1e-4);
  EXPECT_EQ(pose.moveY, 0);
  EXPECT_NEAR(pose.colour[0], 0.5, 1e-4);
  // The second move's time ran while the first was showing: 1.5 of its 3 seconds are spent, so it
  // enters at 30 * 0.5 = 15 and not at its beginning.
  title::AdvanceTracks(tracks, 1.0);  // the first move and the colour are done
  pose = title::EvaluateTracks(tracks, 0);
  EXPECT_EQ(pose.moveX, 0);
  EXPECT_NEAR(pose.moveY, 15, 1e-4);
  // A finished colour leaves the neutral value 1, not the 0 it was heading for.
  EXPECT_EQ(pose.colour[0], 1);

  // Scale runs between 1 and the parameter, so the reversed 0.75 gives 1 + (3 - 1) * 0.75 = 2.5.
  auto reversed = Track(2, 0, 2, {3, 5, 0, 0});
  reversed.reverse = 1;
  std::vector<title::AnimationTrack> scale{reversed};
  title::AdvanceTracks(scale, 0.5);  // p = 0.25, reversed 0.75
  EXPECT_NEAR(title::EvaluateTracks(scale, 0).scaleX, 2.5, 1e-4);
  // For a turn, reverse shows in the sign: half of 2 turns comes out as -1.
  auto turn = Track(3, 0, 2, {2, 0, 0, 0});
  turn.reverse = 1;
  std::vector<title::AnimationTrack> turns{turn};
  title::AdvanceTracks(turns, 1.0);
  EXPECT_NEAR(title::EvaluateTracks(turns, 0).turns, -1.0, 1e-4);
}

// A look without a picture falls back to the one before it, pressed to hover and hover to normal.
// With no picture at all the answer is -1.
TEST(TitleTracks, HoverFallsBackToNormalLook) {
  title::TitleButton b;
  b.imageNames = {"n.png", "", ""};
  EXPECT_EQ(title::DrawnLook(b, 1), 0);
  EXPECT_EQ(title::DrawnLook(b, 2), 0);
  b.imageNames = {"n.png", "h.png", ""};
  EXPECT_EQ(title::DrawnLook(b, 1), 1);
  EXPECT_EQ(title::DrawnLook(b, 2), 1);
  b.imageNames = {"", "", ""};
  EXPECT_EQ(title::DrawnLook(b, 2), -1);
}

// A device whose draws answer the results queued for them, in order (D3D_OK once they run out).
class ScriptedDrawBackend final : public d3d9::NullBackend {
 public:
  // The queue belongs to the test and is popped here, so it has to outlive the device.
  explicit ScriptedDrawBackend(std::deque<HRESULT>* results) : results_(results) {}
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    NullBackend::Draw(state, call);
    // Counted before the result is chosen, so a draw that answers a failure counts too.
    ++draws;
    if (results_->empty()) return D3D_OK;
    const HRESULT hr = results_->front();
    results_->pop_front();
    return hr;
  }
  int draws = 0;

 private:
  std::deque<HRESULT>* results_;
};

// The glow is a second draw, made for style 2 in the hover look, even after the picture failed.
// Its result then replaces the picture's, so a failed picture under a good glow answers D3D_OK.
TEST(TitleButtonDraw, TheResultIsThatOfTheLastDrawAndZeroWhenNothingIsDrawn) {
  constexpr HRESULT kFailed = D3DERR_DRIVERINTERNALERROR;
  struct row_t {
    const char* what;
    std::array<std::string, 3> images;
    std::int32_t style;
    int look;
    std::deque<HRESULT> results;  // of the picture, then of the glow
    HRESULT expected;
    // D3D_OK is itself 0, so this count is what tells a button that drew nothing from one that
    // drew well.
    int draws;
  };
  const row_t rows[] = {
      {"no picture: nothing drawn", {"", "", ""}, 0, 0, {}, 0, 0},
      {"the picture drawn", {"n", "", ""}, 0, 0, {D3D_OK}, D3D_OK, 1},
      {"the picture failed", {"n", "", ""}, 0, 0, {kFailed}, kFailed, 1},
      {"the glow after a failed picture", {"n", "h", ""}, 2, 1, {kFailed, D3D_OK}, D3D_OK, 2},
      {"the glow failed over the picture", {"n", "h", ""}, 2, 1, {D3D_OK, kFailed}, kFailed, 2},
      {"no glow in the normal look", {"n", "h", ""}, 2, 0, {kFailed, D3D_OK}, kFailed, 1},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.what);
    // A copy, because the device pops its queue while the rows stay const. It is declared before
    // app and so destroyed after it.
    std::deque<HRESULT> results = row.results;
    auto backend = std::make_unique<ScriptedDrawBackend>(&results);
    // Taken before the move below, which leaves backend empty; the device itself stays at the same
    // address.
    const ScriptedDrawBackend& device = *backend;
    D3DApplication app;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app.CreateDevice(std::move(backend), pp), D3D_OK);
    title::TitleButton b;
    b.imageNames = row.images;
    b.style = row.style;
    b.rect = {10, 10, 110, 50};
    b.sourceRects = {title::Rect{0, 0, 100, 40}, title::Rect{0, 0, 100, 40}, title::Rect{0, 0, 100, 40}};
    // The call is given no device, yet its draws are counted on this one, so the device has to be
    // created first.
    EXPECT_EQ(DrawTitleButton(b, row.look, 0, 255), row.expected);
    EXPECT_EQ(device.draws, row.draws);
  }
}

}  // namespace

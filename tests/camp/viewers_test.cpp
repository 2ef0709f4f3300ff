// The camp's viewers: the money panels with their changes and amounts, the status panel with its
// previews and extra row, and the help balloon's entries, dimming, line splitting and serials.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "adv/variables/script_variables.h"
#include "camp/money_viewer.h"
#include "camp/status_viewer.h"
#include "camp/text_writers.h"
#include "core/codepage.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "viewers_fixture.h"
#include "widget/box/balloon_box.h"

namespace {

using camp_test::system_t;
using camp_test::ViewerEnv;
using sorvane::camp::balloon_viewer_t;
using sorvane::camp::dynamic_money_viewer_t;
using sorvane::camp::static_money_viewer_t;
using sorvane::camp::status_viewer_t;
using strings = std::vector<std::string>;

// Checks what the camp's viewers draw by comparing their text lists, with colour prefixes, against
// exact strings. Tests set variables or the fake game data, build a viewer over a camp, and push
// changes, previews or texts that last as long as the returned handle is held. A pushed change or
// preview is expected on its panel at once, while a release there is followed by a step before the
// panel is read. Balloon texts need two steps to appear. The last group covers the text writers,
// line builders and change serials beneath the viewers.
class MoneyViewer : public ViewerEnv {
 protected:
  // Each call makes a new camp and stores it in system_, and step() drives that camp alone. A test
  // that steps should therefore work with the panel it built last.
  std::shared_ptr<dynamic_money_viewer_t> dynamic_panel(int kind = 0) {
    return sorvane::pre_shared::make_shared<dynamic_money_viewer_t>(make_viewer_camp(), kind, 0.0, true);
  }
};

TEST_F(MoneyViewer, AChangeShowsItsMagnitudeInTheColourOfItsSignAndTheResultInGold) {
  sorvane::data::set_int_var(sorvane::data::var::money, 100);
  auto panel = dynamic_panel();
  {
    // A change of zero still draws all three texts, with a white 0 and a gold result equal to the
    // amount. The inner scope ends its life before the next change is pushed.
    auto change = panel->push_change(0);
    EXPECT_EQ(texts_of(panel->amount_texts()), (strings{"100", "[ffffffff]0", "[ffffc060]100"}));
  }
  step();
  auto change = panel->push_change(-30);
  // 100 - 30 gives the gold 70. The minus sign is not drawn: the red colour alone tells a loss
  // from a gain, so a mix-up of colours would misstate the change.
  EXPECT_EQ(texts_of(panel->amount_texts()), (strings{"100", "[ffff796a]30", "[ffffc060]70"}));
  auto gain = panel->push_change(25);
  // The loss of 30 is still held here, so this also shows that the newer change is the one drawn.
  EXPECT_EQ(texts_of(panel->amount_texts())[1], "[ff6ab5ff]25");
}

TEST_F(MoneyViewer, TheNewestHeldChangeWinsAndReleasingItBringsBackTheOneBelow) {
  sorvane::data::set_int_var(sorvane::data::var::money, 50);
  auto panel = dynamic_panel();
  auto earlier = panel->push_change(-10);
  auto later = panel->push_change(-20);
  EXPECT_EQ(texts_of(panel->amount_texts())[1], "[ffff796a]20");
  // The older change is still held, so the panel falls back to it: 50 - 10 gives 40. Changes do
  // not add up, or the result would have been 20 while both were held.
  later.reset();
  step();
  EXPECT_EQ(texts_of(panel->amount_texts()), (strings{"50", "[ffff796a]10", "[ffffc060]40"}));
  earlier.reset();
  step();
  // With no change held, the panel shows the bare amount. It is still 50, because pushing a change
  // previews a sum and does not write the variable.
  EXPECT_EQ(texts_of(panel->amount_texts()), (strings{"50"}));
  // A written amount shows once the change is gone.
  auto price = panel->push_change(-5);
  // Writes the variable while a change is held. The new amount is checked after the release, when
  // the panel must show 45 and not the 50 it started from.
  panel->set_amount(45);
  price.reset();
  step();
  EXPECT_EQ(texts_of(panel->amount_texts()), (strings{"45"}));
  EXPECT_EQ(sorvane::data::int_vars()[sorvane::data::var::money], 45);
}

TEST_F(MoneyViewer, KotodamaReadsTheScriptVariableAndAMissingOneIsZero) {
  auto panel = dynamic_panel(sorvane::camp::kKotodamaKind);
  // Nothing has set the variable yet, so the read has to treat its absence as zero. The write
  // below creates it, and the fixture's teardown erases it again.
  EXPECT_EQ(panel->amount(), 0);
  panel->set_amount(12);
  EXPECT_EQ(GetVar("TMP_KOTODAMA"), 12);
  EXPECT_EQ(panel->amount(), 12);
}

TEST_F(MoneyViewer, PiecesCanOnlyBeGivenUpNeverMade) {
  put_table("btUnit", 76, {data_test::record_t(76, sorvane::camp::kPieceObject).set<std::int32_t>(12, 6)});
  sorvane::data::item_t pieces(sorvane::data::find_unit_record(sorvane::camp::kPieceObject), 2);
  // The expected amount matches this 3 and not the 2 passed to the constructor, so the two numbers
  // differ to show which field is counted.
  pieces.set_owner(3);
  sorvane::data::belongings().get_mutable().items.push_back(pieces);
  auto panel = dynamic_panel(sorvane::camp::kPiecesKind);
  EXPECT_EQ(panel->amount(), 3);
  // Asking for more than the 3 held is ignored, and the list keeps its single entry. Lower targets
  // take effect: 1 leaves 1, and -4 stops at 0.
  panel->set_amount(8);
  EXPECT_EQ(panel->amount(), 3);
  EXPECT_EQ(sorvane::data::belongings().peek().items.size(), 1u);
  panel->set_amount(1);
  EXPECT_EQ(panel->amount(), 1);
  panel->set_amount(-4);
  EXPECT_EQ(panel->amount(), 0);
}

TEST_F(MoneyViewer, TheStaticPanelsShowTheAmountOnceAndNoChange) {
  sorvane::data::set_int_var(sorvane::data::var::money, 70);
  sorvane::data::set_int_var(sorvane::data::var::youkon, 9);
  system_t& camp = make_viewer_camp();
  auto plain = sorvane::pre_shared::make_shared<static_money_viewer_t>(camp, 0, 0.0);
  auto youkon = sorvane::pre_shared::make_shared<sorvane::camp::static_youkon_viewer_t>(camp);
  // Taken before any change is pushed, so that the comparison after the step shows that holding
  // one adds no nodes.
  const std::size_t before = plain->root->children().live_count();
  auto change = plain->push_change(-30);
  auto other = youkon->push_change(5);
  step();
  EXPECT_EQ(plain->root->children().live_count(), before);
  EXPECT_EQ(plain->root->children().live_count(), 3u);   // frame, label, amount
  EXPECT_EQ(youkon->root->children().live_count(), 5u);  // and the youkon label and amount
  // Changes the variable after the panel was built, to tell the live reading of amount() from the
  // texts drawn once.
  sorvane::data::set_int_var(sorvane::data::var::money, 10);
  EXPECT_EQ(plain->amount(), 10);  // read anew, but the panel keeps what it drew
}

class StatusViewer : public ViewerEnv {
 protected:
  std::shared_ptr<status_viewer_t> panel() {
    auto viewer = sorvane::pre_shared::make_shared<status_viewer_t>(make_viewer_camp());
    // The body and header are read straight after this call, so the viewer is refreshed here and
    // the tests need no step first.
    viewer->refresh();
    return viewer;
  }
  // The stat rows' texts (the four rows before the equipment rows).
  static strings stat_rows(const status_viewer_t& viewer) {
    strings all = texts_of(viewer.body());
    // Cuts from the end because a row with a preview has four texts instead of two, so the stat
    // rows vary in length. The body must hold at least three texts, as the unsigned size would
    // wrap below that.
    all.resize(all.size() - 3);
    return all;
  }
};

TEST_F(StatusViewer, WithoutAPreviewTheRowsShowThePlainValues) {
  auto viewer = panel();
  EXPECT_EQ(stat_rows(*viewer), (strings{"HP", "30", "Atk", "7", "Def", "5", "Spd", "4"}));
  EXPECT_EQ(texts_of(viewer->header())[1], "Level");
  // The 40 is the fifth field of the fake's level_info, put into text 327, "next %d".
  EXPECT_EQ(texts_of(viewer->header())[3], "next 40");
}

TEST_F(StatusViewer, APreviewShowsArrowsOnlyWhereAValueChanges) {
  auto viewer = panel();
  io_->with_item = {{30, 7, 5, 4}, {0, 0, 0, 0}, {}};
  // A null trial makes the fake answer with its plain status, so holding a preview without an item
  // must leave the rows as they were.
  auto same = viewer->preview(nullptr, false, 0);
  EXPECT_EQ(stat_rows(*viewer), (strings{"HP", "30", "Atk", "7", "Def", "5", "Spd", "4"}));
  sorvane::data::item_t trial;
  // The second group holds differences, not results: 7 - 2 gives a red 5 and 5 + 3 a blue 8. Rows
  // with a difference of 0 get no arrow. The fake looks at whether trial is null, not at its
  // contents, so an empty item will do.
  io_->with_item = {{30, 7, 5, 4}, {0, -2, 3, 0}, {}};
  auto changed = viewer->preview(&trial, false, 1);
  EXPECT_EQ(stat_rows(*viewer), (strings{"HP", "30", "Atk", "7", "[ffff796a]>", "[ffff796a]5", "Def", "5",
                                         "[ff6ab5ff]>", "[ff6ab5ff]8", "Spd", "4"}));
}

TEST_F(StatusViewer, LargeValuesShowWholeAndASumPastAnIntStopsAtItsEnd) {
  auto viewer = panel();
  sorvane::data::item_t trial;
  // 2147483000 + 1000 passes the largest int, 2147483647, so the result must stop there and not
  // wrap to a negative number. The other rows check that large and negative values are not
  // shortened.
  io_->with_item = {{250000, -20000, 2147483000, 4}, {1, -1, 1000, 0}, {}};
  auto held = viewer->preview(&trial, false, 1);
  EXPECT_EQ(stat_rows(*viewer),
            (strings{"HP", "250000", "[ff6ab5ff]>", "[ff6ab5ff]250001", "Atk", "-20000", "[ffff796a]>",
                     "[ffff796a]-20001", "Def", "2147483000", "[ff6ab5ff]>", "[ff6ab5ff]2147483647", "Spd", "4"}));
}

TEST_F(StatusViewer, ReleasedPreviewsGiveWayTopFirstAndThenThePlainValues) {
  auto viewer = panel();
  sorvane::data::item_t trial;
  io_->with_item = {{30, 7, 5, 4}, {1, 0, 0, 0}, {}};
  auto lower = viewer->preview(&trial, false, 1);
  io_->with_item = {{30, 7, 5, 4}, {-3, 0, 0, 0}, {}};
  auto upper = viewer->preview(&trial, false, -1);
  // Index 3 is the previewed HP, after the label, the value and the arrow: 30 - 3 gives 27.
  EXPECT_EQ(texts_of(viewer->body())[3], "[ffff796a]27");
  upper.reset();
  step();
  // The fake still answers with -3 at this point, so 31 shows that the lower preview kept the
  // status it was given when it was pushed.
  EXPECT_EQ(texts_of(viewer->body())[3], "[ff6ab5ff]31");
  lower.reset();
  step();
  EXPECT_EQ(stat_rows(*viewer), (strings{"HP", "30", "Atk", "7", "Def", "5", "Spd", "4"}));
}

TEST_F(StatusViewer, WithoutMenuPermissionEveryValueReadsTheUnknownText) {
  // Set before the panel is built, so that its first refresh already finds the permission missing.
  io_->allowed = false;
  auto viewer = panel();
  sorvane::data::item_t trial;
  io_->with_item = {{30, 7, 5, 4}, {1, 1, 1, 1}, {}};
  auto held = viewer->preview(&trial, false, 1);
  // Although all four differences are 1, no arrows appear: an arrow would give away that a hidden
  // value changes.
  EXPECT_EQ(stat_rows(*viewer), (strings{"HP", "?", "Atk", "?", "Def", "?", "Spd", "?"}));
}

TEST_F(StatusViewer, TheExtraRowNeedsBothGameVariablesAndMakesThePanelTaller) {
  struct Case {
    int unit, player;
    float height;
    bool extra_row;
  };
  // The extra row adds 36 to the height, 288 against 252. The last two cases set one variable
  // each, so neither suffices alone. panel_rect() and has_extra_row() are static, so no panel is
  // built in the loop.
  for (const Case c : {Case{0x01000001, 0x01000001, 288, true}, Case{1, 0, 252, false}, Case{0, 1, 252, false}}) {
    sorvane::data::set_int_var(15, c.unit);
    sorvane::data::set_int_var(16, c.player);
    const auto rect = status_viewer_t::panel_rect();
    EXPECT_EQ(rect.bottom - rect.top, c.height) << c.unit << " " << c.player;
    EXPECT_EQ(status_viewer_t::has_extra_row(), c.extra_row);
  }
  // The loop ended on a case without the row, so both variables are set again before a panel is
  // built. 0x01000001 is 16777217, the key of "Ari".
  sorvane::data::set_int_var(15, 0x01000001);
  sorvane::data::set_int_var(16, 0x01000001);
  auto viewer = panel();
  const strings header = texts_of(viewer->header());
  EXPECT_EQ(header[header.size() - 2], "Pact");
  EXPECT_EQ(header.back(), "Ari");
}

TEST_F(StatusViewer, TheChosenDifficultyIsNamedAtTheRightOfTheNameRowUnlessItIsZeroOrNameless) {
  std::string texts = camp_test::kTestTexts;
  const std::string names = R"("1": { )";
  // Puts two names at the head of section "1". The search string must match the spacing in
  // kTestTexts exactly, or replace() throws for a position that was not found.
  texts.replace(texts.find(names), names.size(), R"("1": { "0": "Plain"  "2": "Hard"  )");
  files_["btText"] = vdlc::compile(texts);
  sorvane::battle::bt_text_reset();
  // Difficulty 3 has a record but no text, and 0 has both. Hiding 0 therefore depends on the value
  // itself, while 3 stays hidden for want of a name.
  put_table("btDifficulty", 120,
            {data_test::record_t(120, 0), data_test::record_t(120, 2), data_test::record_t(120, 3)});
  struct Case {
    int difficulty;
    const char* shown;  // null: the name row holds the name alone
  };
  for (const Case c : {Case{2, "Hard"}, Case{0, nullptr}, Case{3, nullptr}}) {
    SetVar("Difficulty", c.difficulty);
    auto viewer = panel();
    const auto& header = viewer->header();
    ASSERT_GE(header.size(), 2u);
    if (c.shown == nullptr) {
      EXPECT_EQ(header[1]->text().str(), "Level") << c.difficulty;
      continue;
    }
    // A shown difficulty takes index 1, right after the name, and moves "Level" further back. It
    // shares the name's height and is right-aligned at x 290.
    EXPECT_EQ(header[1]->text().str(), c.shown);
    EXPECT_EQ(header[1]->position.x, 290.0f);
    EXPECT_EQ(header[1]->position.y, header[0]->position.y);
    EXPECT_EQ(header[1]->horizontal, 1);
  }
  // The fixture's teardown does not erase this variable, so it would otherwise carry over into
  // later tests.
  EraseVar("Difficulty");
}

class BalloonViewer : public ViewerEnv {
 protected:
  balloon_viewer_t& balloon() {
    // Makes the camp on first use and keeps it, so repeated calls within a test reach the same
    // balloon and its held entries.
    if (!system_) make_viewer_camp();
    return *system_->balloon_viewer;
  }
};

TEST_F(BalloonViewer, ReleasingTheNewerEntryBringsBackTheOlderTextOneStepLate) {
  auto shown = balloon().show();
  auto older = balloon().text(balloon_viewer_t::text_t::from_cstr("Old"), {});
  // Text 900 is an array of title and body, "Title" and "Body/one". The slash splits the body,
  // which gives three drawn texts.
  auto newer = balloon().text_id(900);
  step();
  EXPECT_TRUE(balloon_texts().empty());  // the text follows one step late
  step();
  EXPECT_EQ(balloon_texts(), (strings{"Title", "Body", "one"}));
  older.reset();  // the older one going changes nothing on screen
  step();
  step();
  EXPECT_EQ(balloon_texts(), (strings{"Title", "Body", "one"}));
  // Pushes "Old" again, this time as the newest entry, so that its release has to bring text 900
  // back.
  auto again = balloon().text(balloon_viewer_t::text_t::from_cstr("Old"), {});
  step();
  step();
  again.reset();
  step();
  step();
  EXPECT_EQ(balloon_texts(), (strings{"Title", "Body", "one"}));
  newer.reset();
  step();
  step();
  EXPECT_TRUE(balloon_texts().empty());
}

TEST_F(BalloonViewer, TheBalloonShowsWhileATokenLivesAndHidesAtOnceWhenTheLastGoes) {
  auto first = balloon().show();
  auto second = balloon().show();
  // Both calls return the same token, so the balloon stays up until the last copy is released.
  EXPECT_EQ(first, second);
  EXPECT_EQ(balloon().root->opacity, 0.0);
  step();
  EXPECT_EQ(balloon().root->opacity, 1.0);
  first.reset();
  second.reset();
  // No step comes between the release and this check: showing waits for a step, but hiding must
  // not.
  EXPECT_EQ(balloon().root->opacity, 0.0);
}

TEST_F(BalloonViewer, DimmingRequestsWithinAHundredthShareOneAndTheNewestDecides) {
  struct Case {
    double weak, strong;
    bool shared;
  };
  // 0.505 lies within 0.01 of 0.5 and shares the first request's entry, so the target stays at
  // 0.5. 0.52 lies outside, gets its own entry and, being the newest, sets the target.
  for (const Case c : {Case{0.5, 0.505, true}, Case{0.5, 0.52, false}}) {
    set_sheer_alphas(c.weak, c.strong);
    auto weak = balloon().sheer(false);
    auto strong = balloon().sheer(true);
    EXPECT_EQ(weak->first == strong->first, c.shared) << c.strong;
    EXPECT_EQ(weak->second, strong->second);  // one blur
    EXPECT_TRUE(balloon().box()->blur());
    EXPECT_NEAR(balloon().box_target_alpha(), c.shared ? c.weak : c.strong, 1e-9);
    strong.reset();
    EXPECT_NEAR(balloon().box_target_alpha(), c.weak, 1e-9);
    weak.reset();
    // With no request left, the box returns to full opacity and loses its blur, which leaves a
    // clean start for the next case.
    EXPECT_EQ(balloon().box_target_alpha(), 1.0);
    EXPECT_FALSE(balloon().box()->blur());
  }
}

TEST_F(BalloonViewer, TheBoxFadesTowardsItsTargetAtTwoUnitsASecond) {
  set_sheer_alphas(0.5, 0.5);
  auto shown = balloon().show();
  step();
  EXPECT_EQ(balloon().box()->alpha, 1.0);
  auto dim = balloon().sheer(true);
  // 0.1 seconds at two units a second takes 0.2 off the alpha, from 1.0 to 0.8.
  step(0.1);
  EXPECT_NEAR(balloon().box()->alpha, 0.8, 1e-9);
  // Half a second could take off a whole unit, so this checks that the fade stops at the target
  // and does not overshoot.
  step(0.5);
  EXPECT_EQ(balloon().box()->alpha, 0.5);
}

TEST_F(BalloonViewer, TextsSplitAtLineSeparatorsAndALoneLineFeedAdvancesAQuarter) {
  struct Case {
    const char* text;
    strings pieces;
    std::vector<int> advances;
  };
  // Each advance belongs to the piece before the separator. A carriage return and line feed count
  // as one separator, doubled slashes leave an empty piece between them, a trailing slash adds
  // none, and an empty text has no pieces at all.
  const std::vector<Case> cases = {
      {"one/two\nthree", {"one", "two", "three"}, {4, 1, 4}},
      {"one\r\ntwo", {"one", "two"}, {4, 4}},
      {"one//two", {"one", "", "two"}, {4, 4, 4}},
      {"one\rtwo/", {"one", "two"}, {4, 4}},
      {"plain", {"plain"}, {4}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    strings pieces;
    std::vector<int> advances;
    for (const auto& piece : balloon_viewer_t::split_lines(balloon_viewer_t::text_t::from_cstr(c.text))) {
      pieces.push_back(piece.text.str());
      advances.push_back(piece.advance);
    }
    EXPECT_EQ(pieces, c.pieces) << c.text;
    EXPECT_EQ(advances, c.advances) << c.text;
  }
  // Placed at y, y + 4 and y + 5 quarter lines: 7 pixels each, from 16.25 at y = 0.
  auto shown = balloon().show();
  auto entry = balloon().text({}, balloon_viewer_t::text_t::from_cstr("one/two\nthree"));
  step();
  step();
  std::vector<float> ys;
  for (const auto& widget : balloon().widgets())
    ys.push_back(std::static_pointer_cast<sorvane::widget::font_text_t>(widget)->position.y);
  // Four positions for three body pieces: the empty title keeps the first place, at 23. The body
  // starts 28 pixels lower, at 51, then moves on by 28 and, after the lone line feed, by 7.
  EXPECT_EQ(ys, (std::vector<float>{23, 51, 79, 86}));
}

TEST_F(BalloonViewer, SerialsSkipZeroWhenTheCounterWraps) {
  // Must be set before the entry is pushed. The next number after UINT_MAX wraps to 0, which is
  // skipped, so the entry gets 1.
  balloon().serial_counter() = UINT_MAX;
  auto entry = balloon().text(balloon_viewer_t::text_t::from_cstr("x"), {});
  step();
  EXPECT_EQ(balloon().shown_serial(), 1u);
}

TEST_F(BalloonViewer, InABattleEveryTextHasTheLightEdge) {
  io_->battle = true;
  auto shown = balloon().show();
  auto entry = balloon().text_id(900);
  step();
  step();
  // Without this check, a balloon that drew nothing would pass the loop below.
  ASSERT_FALSE(balloon().widgets().empty());
  for (const auto& widget : balloon().widgets()) {
    auto text = std::static_pointer_cast<sorvane::widget::font_text_t>(widget);
    EXPECT_EQ(text->outline_kind, 3);
    EXPECT_EQ(text->outline_color, sorvane::camp::kBattleEdgeColour);
  }
}

}  // namespace

namespace {

class ViewerParts : public ViewerEnv {};

TEST_F(ViewerParts, AlignedWritersRaiseTheRevisionOnlyWhenTheAlignmentChanges) {
  sorvane::data::set_int_var(sorvane::data::var::money, 5);
  auto panel = sorvane::pre_shared::make_shared<dynamic_money_viewer_t>(make_viewer_camp(), 0, 0.0, false);
  sorvane::camp::text_list_t list;
  sorvane::widget::font_text_t& text = sorvane::camp::write_text_id_aligned(*panel, list, 0, 0, 147);
  EXPECT_EQ(text.horizontal, 1);
  const std::int32_t revision = text.content_revision;
  // Sets the alignment the text already has, and the next line sets its own text again. Neither
  // may raise the revision, since nothing visible changes.
  sorvane::camp::status_text_aligned(text, 1);
  text.set_text(text.text());
  EXPECT_EQ(text.content_revision, revision);
  EXPECT_EQ(sorvane::camp::write_format(*panel, list, 0, 0, {7, "x"}, "%d%s").text().str(), "7x");
  // An integer does not fit %s, so the placeholder stays in the text as written.
  EXPECT_EQ(sorvane::camp::write_format_aligned(*panel, list, 0, 0, {7}, "%s").text().str(), "%s");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // Its magnitude has no positive int, so negating it before printing would overflow.
  EXPECT_EQ(panel->add_number(list, 0, 0, -2147483647 - 1).text().str(), "-2147483648");
}

TEST_F(ViewerParts, PlainLinesAndEmptyTextsConvertToEmptyStringsAndTheIconPrefixGoesFirst) {
  std::vector<sorvane::camp::text_line_t> lines;
  sorvane::camp::add_plain_line(lines, 4, sorvane::camp::text_of("words"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].colour, 0xFF3F7F3Fu);
  EXPECT_FALSE(lines[0].measured);
  // The words stand in the middle span, and the spans on either side keep default values.
  EXPECT_EQ(lines[0].spans[1].text.str(), "words");
  EXPECT_EQ(lines[0].spans[0].gap_after, 0);
  EXPECT_EQ(lines[0].spans[2].align, -1);
  EXPECT_TRUE(sorvane::camp::text_of("").empty());
  EXPECT_EQ(sorvane::string_cast_wide(sorvane::basic_string_t<char>()), u"");
  // The icon prefix is added even when there is no text to follow it.
  EXPECT_EQ(sorvane::camp::with_icon_00(L""), L"{00}");
  EXPECT_EQ(sorvane::camp::with_icon_00(L"Herb"), L"{00}Herb");
}

TEST_F(ViewerParts, ANumberLineMakesTheSpanOfItsNumberItself) {
  const sorvane::camp::text_span_t label{sorvane::camp::text_of("Stage"), 0, -1, 0};
  // The number is passed as an int and the line builds its span itself, so the caller supplies
  // spans or texts for the label and the words alone.
  const sorvane::camp::text_line_t line =
      sorvane::camp::number_line(0xFF112233, 30, label, -12, sorvane::camp::text_of("words"));
  ASSERT_EQ(line.spans.size(), 3u);
  EXPECT_EQ(line.spans[0].text.str(), "Stage");
  EXPECT_EQ(line.spans[1].text.str(), "-12");
  EXPECT_EQ(line.spans[1].align, 1) << "the number stands right-aligned";
  EXPECT_EQ(line.spans[1].gap_after, 1);
  EXPECT_EQ(line.spans[2].text.str(), "words");
  EXPECT_EQ(line.colour, 0xFF112233u);
  EXPECT_EQ(line.height, 30);
  EXPECT_TRUE(line.measured);
}

TEST_F(ViewerParts, MoneyChangeSerialsFollowEachOtherAndANewPanelStartsThemAtOne) {
  system_t& camp = make_viewer_camp();
  auto panel = sorvane::pre_shared::make_shared<dynamic_money_viewer_t>(camp, 0, 0.0, false);
  auto first = std::static_pointer_cast<dynamic_money_viewer_t::money_t>(panel->push_change(1));
  auto second = std::static_pointer_cast<dynamic_money_viewer_t::money_t>(panel->push_change(2));
  EXPECT_EQ(first->serial, 1);
  EXPECT_EQ(second->serial, 2);
  // The first panel and its changes are still alive on the same camp, so a serial of 1 here shows
  // that the count belongs to the panel and not to the camp.
  auto later = sorvane::pre_shared::make_shared<dynamic_money_viewer_t>(camp, 0, 0.0, false);
  auto third = std::static_pointer_cast<dynamic_money_viewer_t::money_t>(later->push_change(3));
  EXPECT_EQ(third->serial, 1);
}

}  // namespace

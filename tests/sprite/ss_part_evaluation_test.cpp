// Evaluating the parts of an animation: keyframe interpolation of every kind, hidden parts and their
// parents, cells looked up by the text of their keys, the drawing order, vertex colours and corner
// offsets, the part states of a broken hierarchy, and the projection of the vertices.
#include <cmath>
#include <random>
#include <vector>

#include "sprite/ss_test_support.h"

namespace ss_test {
namespace {

using articulated::PartBlock;
using articulated::PartState;

// Checks how an animation becomes drawable parts, first the interpolation alone, then whole
// projects written to disk and loaded, and last the building of the part states. In the fixture,
// Play loads a project and calls BuildStates once, and At evaluates one frame, filling the states
// with corners, colours and cells and the draw list with the visible parts. Project then places
// the evaluated vertices on the screen. The states point into the loaded project, so it has to
// stay alive as long as they are used.
SsKeyframe MakeKey(int time, SsInterpolation ip, SsCurveParams curve = {}) {
  SsKeyframe key;
  key.time = time;
  key.ipType = ip;
  key.curve = curve;
  return key;
}

TEST(SsInterpolation, CurvesBetweenTwoKeys) {
  const SsKeyframe end = MakeKey(10, SsInterpolation::kNone);
  struct Case {
    SsInterpolation ip;
    float t;
    float expected;
  };
  // None and an invalid kind hold the start value until the next key. Acceleration follows t²,
  // 0.25 × 100 = 25 at the middle, and deceleration 1 − (1 − t)², which gives 75.
  const Case cases[] = {{SsInterpolation::kNone, 0.5f, 0.0f},
                        {SsInterpolation::kLinear, 0.3f, 30.0f},
                        {SsInterpolation::kAcceleration, 0.5f, 25.0f},
                        {SsInterpolation::kDeceleration, 0.5f, 75.0f},
                        {SsInterpolation::kInvalid, 0.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ip));
    EXPECT_FLOAT_EQ(articulated::Interpolate(0.0f, 100.0f, c.t, MakeKey(0, c.ip), end), c.expected);
  }
  // Hermite with the start slope point at S and the end one at E.
  const SsKeyframe hermite = MakeKey(0, SsInterpolation::kHermite, {0, 0, 0, 100, 0, 0});
  // Both slope points lie on their key's value, so the tangents vanish and 3t² − 2t³ is left: at
  // 0.25 that is 0.1875 − 0.03125 = 0.15625, times 100.
  EXPECT_FLOAT_EQ(articulated::Interpolate(0.0f, 100.0f, 0.25f, hermite, end), 15.625f);
}

TEST(SsInterpolation, BezierFollowsTheCurveAtTheFramesAbscissa) {
  const SsCurveParams curve{3.0f, 40.0f, -2.0f, -10.0f, 0, 0};
  const SsKeyframe key = MakeKey(0, SsInterpolation::kBezier, curve), next = MakeKey(10, SsInterpolation::kNone);
  // The handles are offsets from their own key: times 0 + 3 and 10 − 2, values 0 + 40 and 100 −
  // 10. At parameter 0.5 the curve is at time 5.375 with value 61.25, so putting t straight into
  // the value polynomial would give a wrong result.
  const float s = 0.0f, e = 100.0f, p0 = 0.0f, p1 = 3.0f, p2 = 8.0f, p3 = 10.0f;
  for (float t = 0.05f; t < 1.0f; t += 0.1f) {
    SCOPED_TRACE(t);
    // The curve sampled finely: the parameter whose abscissa lies nearest the frame's.
    double best_h = 0.0, best_distance = 1e9;
    for (int i = 0; i <= 100000; ++i) {
      const double h = i / 100000.0, u = 1.0 - h;
      const double x = u * u * u * p0 + 3 * u * u * h * p1 + 3 * u * h * h * p2 + h * h * h * p3;
      if (std::abs(x - 10.0 * t) < best_distance) best_distance = std::abs(x - 10.0 * t), best_h = h;
    }
    const double u = 1.0 - best_h;
    const double expected = u * u * u * s + 3 * u * u * best_h * (s + curve.startValue) +
                            3 * u * best_h * best_h * (e + curve.endValue) + best_h * best_h * best_h * e;
    // The times 0, 3, 8, 10 rise, so one parameter belongs to each time. The tolerance of 1 in 100
    // leaves room for a search that stops at an approximate parameter.
    EXPECT_NEAR(articulated::Interpolate(s, e, t, key, next), expected, 1.0);
  }
}

class SsEvaluationTest : public SsEnv {
 protected:
  // The project "p" with one pack of `parts` whose animation "A" holds `part_animes`.
  void Play(const Texts& parts, const Texts& part_animes, const std::string& sort = "prio", const Texts& cells = {}) {
    WriteProject("p", {{"one", Pack("one", parts, {Anime("A", part_animes)}, sort)}}, cells);
    project_ = Load("p");
    ASSERT_TRUE(project_);
    // These two are plain pointers into project_ and hold only until it is reset.
    pack_ = project_->animeList[0].get();
    animation_ = pack_->animeList[0].get();
    block_.BuildStates(animation_);
  }
  void At(int frame) {
    // Raised by hand, so that what an earlier frame left in the flag does not decide whether the
    // parts are worked out.
    block_.partsDirty = true;
    block_.Evaluate(*pack_, *animation_, frame);
  }
  const PartState& State(std::size_t i) { return *block_.states.at(i); }
  bool Drawn(std::size_t i) {
    return std::find(block_.drawList.begin(), block_.drawList.end(), block_.states.at(i).get()) !=
           block_.drawList.end();
  }
  // The names of the drawn parts in drawing order.
  Texts Order() {
    Texts names;
    for (const PartState* s : block_.drawList) names.push_back(s->part->name);
    return names;
  }
  void Release() override {
    // States and draw list go before the project, because the states refer to its parts. The draw
    // list holds raw pointers to the states and must not be read between these two lines.
    block_.states.clear();
    block_.drawList.clear();
    project_.reset();
  }

  std::shared_ptr<SsProject> project_;
  const SsAnimePack* pack_ = nullptr;
  const SsAnimation* animation_ = nullptr;
  PartBlock block_;
};

TEST_F(SsEvaluationTest, PositionsFollowTheirKeys) {
  Play({Part("lin", 0, -1), Part("none", 1, -1), Part("late", 2, -1)},
       {PartAnime("lin", {Attr("POSX", {Key(0, "0"), Key(10, "100")}), Attr("POSY", {Key(0, "10")})}),
        PartAnime("none", {Attr("POSX", {Key(0, "0", "none"), Key(10, "100")})}),
        PartAnime("late", {Attr("POSX", {Key(4, "50"), Key(10, "100")})})});
  // A 16 × 16 cell with its pivot at the centre: the top-left corner lies 8 left of and 8 above
  // the part's position (y downward).
  for (int frame : {0, 3, 9, 10, 12}) {
    SCOPED_TRACE(frame);
    At(frame);
    EXPECT_FLOAT_EQ(State(0).local[0].x, std::min(frame, 10) * 10.0f - 8.0f);
    EXPECT_FLOAT_EQ(State(0).local[0].y, -10.0f - 8.0f) << "POSY is negated";
    // The kind "none" holds 0 up to frame 9 and jumps at the key on frame 10: 0 − 8 = −8, then 100
    // − 8 = 92. Past the last key its value stays, which frame 12 checks for all three parts.
    EXPECT_FLOAT_EQ(State(1).local[0].x, frame < 10 ? -8.0f : 92.0f);
    EXPECT_FLOAT_EQ(State(2).local[0].x, frame <= 4 ? 42.0f : 50.0f + (std::min(frame, 10) - 4) * 50.0f / 6 - 8.0f)
        << "before the first key its value";
  }
}

TEST_F(SsEvaluationTest, HiddenUntilTheFirstHideKeyAndWithAHiddenParent) {
  const std::string inherit_hide = "<ineheritRates><HIDE>1</HIDE></ineheritRates>";
  // A part is hidden until its first HIDE key and then follows the keys. A hidden parent hides a
  // child only if the child inherits HIDE: "own" stays visible under the same parent that hides
  // "follows", and "grandchild" is hidden because "follows" is.
  Play({Part("never", 0, -1), Part("late", 1, -1), Part("parent", 2, -1), Part("follows", 3, 2, inherit_hide),
        Part("own", 4, 2), Part("grandchild", 5, 3, inherit_hide)},
       {PartAnime("never", {Attr("CELL", {CellKey(0, "c")})}, false),
        PartAnime("late", {Attr("HIDE", {Key(10, "0", "none")}), Attr("CELL", {CellKey(0, "c")})}, false),
        PartAnime("parent", {Attr("HIDE", {Key(0, "1", "none"), Key(5, "0", "none")}), Attr("CELL", {CellKey(0, "c")})},
                  false),
        PartAnime("follows", {}), PartAnime("own", {}), PartAnime("grandchild", {})});
  for (int frame : {0, 9, 10}) {
    SCOPED_TRACE(frame);
    At(frame);
    EXPECT_FALSE(Drawn(0)) << "no HIDE key: never drawn";
    EXPECT_EQ(Drawn(1), frame >= 10);
    EXPECT_EQ(Drawn(2), frame >= 5);
    EXPECT_EQ(Drawn(3), frame >= 5) << "inherit rate 1";
    EXPECT_TRUE(Drawn(4)) << "inherit rate 0";
    EXPECT_EQ(Drawn(5), frame >= 5) << "through its hidden parent";
  }
}

TEST_F(SsEvaluationTest, CellsAreLookedUpByTheTextOfTheirKeys) {
  Play({Part("digits", 0, -1), Part("point", 1, -1), Part("missing", 2, -1), Part("far", 3, -1)},
       {PartAnime("digits", {Attr("CELL", {CellKey(0, "007")})}, false),
        PartAnime("point", {Attr("CELL", {CellKey(0, "1.50")})}, false),
        PartAnime("missing", {Attr("CELL", {CellKey(0, "c"), CellKey(5, "nothing")})}, false),
        PartAnime("far", {Attr("CELL", {CellKey(0, "7", "9")})}, false)},
       "prio", {Cell("7", "0 0", "4 4"), Cell("1.5", "0 0", "6 6")});
  At(0);
  // Keys that read as numbers are matched by value: "007" finds the cell "7", and "1.50" finds
  // "1.5".
  ASSERT_TRUE(State(0).cell);
  EXPECT_EQ(State(0).cell->name, "7");
  ASSERT_TRUE(State(1).cell);
  EXPECT_EQ(State(1).cell->name, "1.5");
  At(6);
  ASSERT_TRUE(State(2).cell);
  EXPECT_EQ(State(2).cell->name, "c") << "a cell no map has keeps the previous one";
  ASSERT_TRUE(State(3).cell) << "a map id outside the pack's list names no map; the name is searched";
  EXPECT_EQ(State(3).cellMapIndex, 0);
  EXPECT_EQ(State(3).cellMap, pack_->cellMaps[0]);
}

TEST_F(SsEvaluationTest, PriorityOrderCountsWholeNumbers) {
  Play({Part("a", 0, -1), Part("b", 1, -1), Part("c", 2, -1), Part("d", 3, -1)},
       {PartAnime("a", {Attr("PRIO", {Key(0, "1.5")})}), PartAnime("b", {Attr("PRIO", {Key(0, "1.2")})}),
        PartAnime("c", {Attr("PRIO", {Key(0, "0.9995")})}), PartAnime("d", {Attr("PRIO", {Key(0, "0.5")})})});
  At(0);
  // The priorities count as 1, 1, 1 and 0: 1.5 and 1.2 lose their fractions, while 0.9995 is near
  // enough to 1 to count as 1. Equal ones keep the order of the parts, so a, b and c follow d
  // although their raw values differ.
  EXPECT_EQ(Order(), (Texts{"d", "a", "b", "c"}));
}

TEST_F(SsEvaluationTest, ZOrderFollowsTheDepthOfEachPart) {
  Play({Part("a", 0, -1), Part("b", 1, -1), Part("c", 2, -1)},
       {PartAnime("a", {Attr("POSZ", {Key(0, "5")})}), PartAnime("b", {Attr("POSZ", {Key(0, "-3")})}),
        PartAnime("c", {Attr("POSZ", {Key(0, "5")})})},
       "z");
  At(0);
  // The smallest depth is drawn first, and a and c, both at 5, keep their order.
  EXPECT_EQ(Order(), (Texts{"b", "a", "c"}));
}

TEST_F(SsEvaluationTest, VertexColoursBlendWithTheFiguresColour) {
  auto vcol = [](const std::string& blend) {
    return Attr("VCOL", {Key(0, "<target>whole</target><blendType>" + blend +
                                    "</blendType><color><rgba>FFFF0000</rgba><rate>0.5</rate></color>")});
  };
  Play({Part("mix", 0, -1), Part("mul", 1, -1), Part("sub", 2, -1), Part("add", 3, -1), Part("plain", 4, -1),
        Part("corners", 5, -1)},
       {PartAnime("mix", {vcol("mix")}), PartAnime("mul", {vcol("mul")}), PartAnime("sub", {vcol("sub")}),
        PartAnime("add", {vcol("add")}), PartAnime("plain", {Attr("ALPH", {Key(0, "0.5")})}),
        PartAnime("corners", {Attr("VCOL", {Key(0,
                                                "<target>vertex</target><blendType>mul</blendType>"
                                                "<LT><rgba>FFFF0000</rgba><rate>1</rate></LT>"
                                                "<RT><rgba>FF00FF00</rgba><rate>1</rate></RT>"
                                                "<LB><rgba>FF0000FF</rgba><rate>1</rate></LB>"
                                                "<RB><rgba>FF000000</rgba><rate>1</rate></RB>")})})});
  At(0);
  // Red at rate 0.5 over a white figure. Mix goes halfway from white to red, so green and blue
  // drop to 80; mul scales the key's colour and alpha by the rate; sub takes half the red from
  // white; add stays at the limit of FF.
  EXPECT_EQ(State(0).vertices[0].color, 0xFFFF8080u);
  EXPECT_EQ(State(1).vertices[0].color, 0x80800000u);
  EXPECT_EQ(State(2).vertices[0].color, 0x8080FFFFu);
  EXPECT_EQ(State(3).vertices[4].color, 0xFFFFFFFFu);
  EXPECT_EQ(State(4).vertices[0].color, 0x80FFFFFFu) << "half the opacity";
  const PartState& corners = State(5);
  EXPECT_EQ(corners.vertices[0].color, 0xFFFF0000u);
  EXPECT_EQ(corners.vertices[1].color, 0xFF00FF00u);
  EXPECT_EQ(corners.vertices[2].color, 0xFF0000FFu);
  // Red, green and blue are each full in one corner out of four: 255 / 4 = 63.75, rounded to 64,
  // which is hex 40.
  EXPECT_EQ(corners.vertices[4].color, 0xFF404040u) << "the centre averages the four";
  // The figure's colour and opacity come in when they change.
  block_.color = 0xFF808080u;
  block_.opacity = 0.5f;
  // This call alone brings the new colour and opacity in, with no new evaluation. For "mul" the
  // alpha 80 is halved to 40 and the red becomes 128 × 128 / 255, about 64; "plain" combines its
  // own half opacity with the figure's.
  block_.UpdateVertexColors();
  EXPECT_EQ(State(1).vertices[0].color, 0x40400000u);
  EXPECT_EQ(State(4).vertices[0].color, 0x40808080u);
}

TEST_F(SsEvaluationTest, CornerOffsetsMakeACentreUnlessAllZero) {
  Play({Part("zero", 0, -1), Part("moved", 1, -1), Part("flipped", 2, -1)},
       {PartAnime("zero", {Attr("VERT", {Key(0, "<LT>0 0</LT><RT>0 0</RT><LB>0 0</LB><RB>0 0</RB>")})}),
        PartAnime("moved", {Attr("VERT", {Key(0, "<LT>4 2</LT><RT>0 0</RT><LB>0</LB><RB>0 0</RB>"),
                                          Key(10, "<LT>8 4</LT><RT>0 0</RT><LB>0</LB><RB>0 0</RB>")})}),
        PartAnime("flipped", {Attr("IFLV", {Key(0, "1")})})});
  At(5);
  // Offsets that are all zero leave the plain quad without a centre vertex, and the part is still
  // drawn.
  EXPECT_FALSE(State(0).hasCentre);
  EXPECT_TRUE(Drawn(0));
  const PartState& moved = State(1);
  EXPECT_TRUE(moved.hasCentre);
  EXPECT_FLOAT_EQ(moved.local[0].x, 6.0f - 8.0f) << "halfway between the two keys";
  EXPECT_FLOAT_EQ(moved.local[0].y, -3.0f - 8.0f) << "the offsets' y is negated";
  EXPECT_FLOAT_EQ(moved.local[3].x, 8.0f);
  // The image flip v turns the cell over even without the image flip h.
  EXPECT_FLOAT_EQ(State(2).local[0].y, 8.0f);
  // Corner 2, the lower left, moves to the top while x below stays at −8: the flip exchanges the
  // rows and leaves the columns alone.
  EXPECT_FLOAT_EQ(State(2).local[2].y, -8.0f);
  EXPECT_FLOAT_EQ(State(2).local[0].x, -8.0f);
}

TEST_F(SsEvaluationTest, TextureCoordinatesAndProjection) {
  Play({Part("a", 0, -1)}, {PartAnime("a", {})});
  At(0);
  const PartState& a = State(0);
  // The quotients show a cell from 16, 8 to 32, 24 in a picture of 64 × 32; vertex 4 is its
  // centre, at u 24.
  EXPECT_FLOAT_EQ(a.vertices[0].u, 16.0f / 64);
  EXPECT_FLOAT_EQ(a.vertices[0].v, 8.0f / 32);
  EXPECT_FLOAT_EQ(a.vertices[3].u, 32.0f / 64);
  EXPECT_FLOAT_EQ(a.vertices[3].v, 24.0f / 32);
  EXPECT_FLOAT_EQ(a.vertices[4].u, 24.0f / 64);
  EXPECT_EQ(a.blendKind, 1);
  EXPECT_TRUE(block_.projectionDirty);

  articulated::FigurePlacement placement;
  D3DXMatrixTranslation(&placement.world, 100.0f, 50.0f, 0.0f);
  placement.screenZ = 0.5f;
  block_.Project(placement);
  EXPECT_FALSE(block_.projectionDirty);
  // The corner at −8 moved by 100 gives 92, and the lower one at 8 moved by 50 gives 58. Outside
  // the 3D mode z is screenZ as given.
  EXPECT_FLOAT_EQ(a.vertices[0].x, 92.0f);
  EXPECT_FLOAT_EQ(a.vertices[3].y, 58.0f);
  EXPECT_FLOAT_EQ(a.vertices[0].z, 0.5f);
  EXPECT_FLOAT_EQ(a.vertices[0].rhw, 1.0f);
  placement.mode3D = true;
  // The plane z − 0.25 = 0 has the same depth at every point, so 0.25 takes the place of screenZ.
  // This second call works although projectionDirty is already false.
  placement.figurePlane = D3DXPLANE{0, 0, 1, -0.25f};
  block_.Project(placement);
  EXPECT_FLOAT_EQ(a.vertices[1].z, 0.25f) << "where the figure's plane lies";
}

TEST_F(SsEvaluationTest, RotatedCellsTurnTheirTextureCoordinates) {
  // The false argument leaves the keys to the test, so HIDE is given here; without that key the
  // part would never be drawn.
  Play({Part("r", 0, -1)}, {PartAnime("r", {Attr("CELL", {CellKey(0, "r")}), Attr("HIDE", {Key(0, "0")})}, false)},
       "prio", {Cell("r", "0 16", "16 8", "<rotated>1</rotated>")});
  At(0);
  const PartState& r = State(0);
  ASSERT_TRUE(Drawn(0));
  // L 0, R 1/4, T 1/2, B 3/4: LT takes (L, B), RT (L, T), LB (R, B), RB (R, T).
  const float expected[4][2] = {{0, 0.75f}, {0, 0.5f}, {0.25f, 0.75f}, {0.25f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(r.vertices[i].u, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(r.vertices[i].v, expected[i][1]) << i;
  }
}

TEST(SsPartStates, ACycleOfParentsEndsTheBuildingAndDropsItsParts) {
  SsPart part;
  SsAnimation animation;
  for (int i = 0; i < 3; ++i) {
    animation.partAnimes.push_back(std::make_unique<SsPartAnime>());
    animation.partAnimes.back()->part = &part;
  }
  // Animations 0 and 1 wait for each other and never get a state; the building has to end all the
  // same and keep animation 2, which has no parent.
  animation.partAnimes[0]->parent = animation.partAnimes[1].get();
  animation.partAnimes[1]->parent = animation.partAnimes[0].get();
  PartBlock block;
  block.BuildStates(&animation);
  ASSERT_EQ(block.states.size(), 1u);
  EXPECT_EQ(block.states[0]->partAnime, animation.partAnimes[2].get());
}

// The states come in the order of plain passes over the part animations, each handling those whose
// parent was handled before, until a pass defers nothing or handles nothing; shown on random
// parents (chains against the file order, parts without a part, cycles and what hangs below them).
TEST(SsPartStates, StatesFollowPassesThatWaitForTheParent) {
  SsPart part;
  // The fixed seed gives the same 300 cases on each run, so a failing round number can be looked
  // up again.
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    SsAnimation animation;
    const int n = 1 + static_cast<int>(random() % 12);
    std::vector<int> parent(n);
    for (int i = 0; i < n; ++i) {
      animation.partAnimes.push_back(std::make_unique<SsPartAnime>());
      animation.partAnimes.back()->part = random() % 6 ? &part : nullptr;
      // The range −1 to n includes i itself, so a part may be its own parent, the shortest cycle.
      parent[i] = static_cast<int>(random() % (n + 2)) - 1;  // −1 and n: none
    }
    for (int i = 0; i < n; ++i)
      if (parent[i] >= 0 && parent[i] < n) animation.partAnimes[i]->parent = animation.partAnimes[parent[i]].get();
    std::vector<int> expected;
    std::vector<bool> handled(n, false);
    // A pass that defers nothing is the last, and so is one that handles nothing, since what is
    // left then waits on a cycle. If 0 hangs below 1 and 1 below 2, the passes handle 2, then 1,
    // then 0, and the order is 2, 1, 0.
    for (bool deferred = true, progressed = true; deferred && progressed;) {
      deferred = progressed = false;
      for (int i = 0; i < n; ++i) {
        if (handled[i]) continue;
        // An animation without a part does not wait. It counts as handled but gets no state, so
        // its children can go on.
        const bool waits = animation.partAnimes[i]->part && parent[i] >= 0 && parent[i] < n && !handled[parent[i]];
        if (waits) {
          deferred = true;
          continue;
        }
        handled[i] = progressed = true;
        if (animation.partAnimes[i]->part) expected.push_back(i);
      }
    }
    PartBlock block;
    block.BuildStates(&animation);
    std::vector<int> order;
    for (const auto& state : block.states) {
      for (int i = 0; i < n; ++i)
        if (state->partAnime == animation.partAnimes[i].get()) order.push_back(i);
      const SsPartAnime* above = state->parent ? state->parent->partAnime : nullptr;
      const SsPartAnime* parent_anime = state->partAnime->parent;
      // A parent without a part has no state, so its child stands as a root and is not passed on
      // to the grandparent.
      EXPECT_EQ(above, parent_anime && parent_anime->part ? parent_anime : nullptr) << "round " << round;
    }
    EXPECT_EQ(order, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace ss_test

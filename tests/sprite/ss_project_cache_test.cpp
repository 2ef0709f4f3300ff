// The shared project cache: one project per canonical path, loaded again once released, purged after
// sixteen entries, the cell maps' textures and factors, and the name indexes and cross-references it
// completes (the animated ancestors against a plain walk).
#include <memory>
#include <random>
#include <string>

#include "sprite/ss/project_cache.h"
#include "sprite/ss_test_support.h"

namespace ss_test {
namespace {

using articulated::shared::CanonicalPath;
using articulated::shared::GetProject;
using texture_test::LogRecorder;

class SsProjectCacheTest : public SsEnv {};

// The paths differ in case, slashes and steps, yet must give one key: in "UNIT\X\..\CH001" the
// ".." cancels X, which leaves UNIT/CH001. Comparing the shared pointers checks for the very same
// object, so a second project with equal content would fail.
TEST_F(SsProjectCacheTest, CaseAndFolderStepsShareOneProject) {
  WriteProject("unit/ch001", {{"body", Pack("body", {}, {})}});
  auto first = Load("unit\\ch001");
  ASSERT_TRUE(first);
  auto second = Load("UNIT\\X\\..\\CH001");
  EXPECT_EQ(first, second);
  // This call goes round Load and hands GetProject a canonical path built from the absolute one,
  // so relative and absolute callers must meet in the same entry.
  auto third = GetProject(CanonicalPath(MakeFilePath(15, "Unit/./ch001")));
  EXPECT_EQ(first, third) << "an absolute path is made canonical too";
  EXPECT_EQ(articulated::shared::CacheKey(CanonicalPath("unit/ch001")), "UNIT/CH001.SSPJ");
}

// The cache must not keep a project alive by itself. Once the last outside reference goes, the
// next load has to parse the file anew, and it reuses the expired entry instead of adding another.
TEST_F(SsProjectCacheTest, AReleasedProjectIsLoadedAgainUnderTheSameEntry) {
  WriteProject("p", {{"one", Pack("one", {}, {})}});
  auto first = Load("p");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->animeList.size(), 1u);
  const std::size_t entries = articulated::shared::ProjectEntryCount();
  // The release must come before the second load. While a reference lives, Load hands back the
  // same object, and the pack added to the file below would not show.
  first.reset();
  WriteProject("p", {{"one", Pack("one", {}, {})}, {"two", Pack("two", {}, {})}});
  auto again = Load("p");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->animeList.size(), 2u) << "read from the file again";
  EXPECT_EQ(articulated::shared::ProjectEntryCount(), entries);
}

// Three ways to fail, each giving a null pointer: no such file, a file whose root element is not a
// project, and a path that climbs out of the folder.
TEST_F(SsProjectCacheTest, AMissingProjectIsLoggedAndGivesNothing) {
  LogRecorder log;
  EXPECT_FALSE(Load("nowhere"));
  EXPECT_TRUE(log.Contains("articulated::shared::GetProject: error: Articulated project load error. \""));
  WriteText("articulated/bad.sspj", "<SpriteStudioCellMap/>");
  EXPECT_FALSE(Load("bad"));
  EXPECT_FALSE(GetProject(CanonicalPath("../../outside")));
}

// Forty small projects that share one pack and one cell-map file. The first loop uses at most
// seventeen of them and the second sixteen, 33 in all, so no project is loaded twice and each load
// asks for a new entry.
TEST_F(SsProjectCacheTest, SixteenNewEntriesPurgeTheExpiredOnes) {
  WriteProject("base", {{"one", Pack("one", {}, {})}});
  for (int i = 0; i < 40; ++i)
    WriteText("articulated/p" + std::to_string(i) + ".sspj", Project({"one.ssae"}, {"cells.ssce"}));
  // Other tests may have left entries: load new ones until a load purges (the entries do not grow).
  int next = 0;
  std::shared_ptr<SsProject> held;
  bool purged = false;
  for (; next < 17 && !purged; ++next) {
    const std::size_t before = articulated::shared::ProjectEntryCount();
    // Releasing first matters: the assignment below runs Load before it drops the old pointer, so
    // without this line the previous project would still be alive during a purge and two entries
    // would remain instead of one.
    held.reset();
    held = Load("p" + std::to_string(next));
    ASSERT_TRUE(held);
    // A load without a purge adds one entry, so a count that has not grown shows that expired ones
    // were dropped. For example, 15 entries become 16 without a purge, but 1 with it.
    purged = articulated::shared::ProjectEntryCount() <= before;
  }
  ASSERT_TRUE(purged) << "no purge within sixteen loads";
  EXPECT_EQ(articulated::shared::ProjectEntryCount(), 1u) << "only the held project stays";
  // Every numbered project names the same cells.ssce, so they share one picture, and the held
  // project keeps that texture's entry from expiring.
  EXPECT_EQ(articulated::shared::TextureEntryCount(), 1u) << "and its texture";
  // From here the counter is 1: fifteen more loads keep every entry, the sixteenth purges.
  for (int i = 1; i <= 16; ++i, ++next) {
    held.reset();
    held = Load("p" + std::to_string(next));
    ASSERT_TRUE(held);
    // The project held from the first loop is the extra one in i + 1: load 1 gives 2 entries, load
    // 15 gives 16, and load 16 leaves only its own.
    EXPECT_EQ(articulated::shared::ProjectEntryCount(), i < 16 ? static_cast<std::size_t>(i + 1) : 1u) << "load " << i;
  }
}

TEST_F(SsProjectCacheTest, CellMapsGetTheirTexturesFactorsAndIndexes) {
  WriteProject("p", {{"one", Pack("one", {}, {})}}, {Cell("c", "0 0", "1 1"), Cell("d", "0 0", "2 2")});
  auto project = Load("p");
  ASSERT_TRUE(project);
  ASSERT_EQ(project->cellList.size(), 1u);
  const SsCellMap& map = *project->cellList[0];
  ASSERT_TRUE(map.texture);
  EXPECT_EQ(map.texture->width, 64);
  // The factors are the reciprocals of the picture's width and height, here 64 by 32, and turn
  // pixels into texture coordinates: pixel 16 across becomes 0.25.
  EXPECT_FLOAT_EQ(map.uFactor, 1.0f / 64);
  EXPECT_FLOAT_EQ(map.vFactor, 1.0f / 32);
  EXPECT_EQ(map.FindCell("C"), map.cells[0].get()) << "of two equal names the first";
  EXPECT_EQ(map.FindCell("D"), map.cells[2].get());
  // FindCell does not fold the case of its argument, so a caller must pass the name in upper case
  // already.
  EXPECT_EQ(map.FindCell("d"), nullptr) << "keys are upper-cased";
  const SsAnimePack& pack = *project->animeList[0];
  ASSERT_EQ(pack.cellMaps.size(), 1u);
  // The pack holds a plain pointer to the map in the project's own list, so it is valid only as
  // long as the project is.
  EXPECT_EQ(pack.cellMaps[0], &map) << "the pack's cell-map file name, without its extension, names the map";
  EXPECT_EQ(project->FindAnimePack("ONE"), &pack);
  // A second project over the same picture shares the texture.
  WriteText("articulated/q.sspj", Project({}, {"cells.ssce"}));
  auto other = Load("q");
  ASSERT_TRUE(other);
  // The first project is still held here, so its texture is alive and can be shared; the pointers
  // are compared, not the pictures.
  EXPECT_EQ(other->cellList[0]->texture, map.texture);
}

// The cell map asks for sub\tex.png, but the picture lies directly in the pictures folder. The
// lookup first tries the path with its subfolder, without logging a miss, then the bare file name.
// For the second map both attempts fail.
TEST_F(SsProjectCacheTest, APictureNamedInASubfolderIsFoundBesideTheOthersSilently) {
  WriteText("articulated/img/m.ssce", CellMap("m", "sub\\tex.png", {}));
  WriteText("articulated/n.ssce", CellMap("n", "other/none.png", {}));
  WritePicture("articulated/pictures/tex.png", 16, 8);
  WriteText("articulated/p.sspj", Project({}, {"img/m.ssce", "n.ssce"}, "pictures"));
  LogRecorder log;
  auto project = Load("p");
  ASSERT_TRUE(project);
  ASSERT_EQ(project->cellList.size(), 2u);
  ASSERT_TRUE(project->cellList[0]->texture);
  EXPECT_FALSE(log.Contains("tex.png")) << log.text();
  EXPECT_FALSE(project->cellList[1]->texture);
  // Without a texture there is no size to divide by, so the factor stays 0.
  EXPECT_EQ(project->cellList[1]->uFactor, 0.0f);
  EXPECT_TRUE(log.Contains("other/none.png")) << "the second attempt logs its miss";
  // Keeping the first attempt quiet must not leave the debug log switched off after the load.
  EXPECT_TRUE(IsDebugLog());
}

// Part takes a name, an index and a parent index. From leaf (2) the walk goes to mid (1), which is
// not animated, then to root (0), which is. From loop_a (3) it goes to loop_b (4), not animated,
// and back to 3, its own part, so it has no parent.
TEST_F(SsProjectCacheTest, PartAnimationsFindTheirPartsAndNearestAnimatedAncestors) {
  const std::string xml = Pack(
      "one", {Part("root", 0, -1), Part("mid", 1, 0), Part("leaf", 2, 1), Part("loop_a", 3, 4), Part("loop_b", 4, 3)},
      {Anime("first", {PartAnime("leaf", {Attr("POSX", {Key(0, "1")})}, true), PartAnime("root", {}),
                       PartAnime("ghost", {}), PartAnime("loop_a", {})}),
       Anime("First", {})});
  WriteProject("p", {{"one", xml}, {"two", Pack("ONE", {}, {Anime("x", {})})}});
  auto project = Load("p");
  ASSERT_TRUE(project);
  const SsAnimePack& pack = *project->animeList[0];
  EXPECT_EQ(project->FindAnimePack("ONE"), &pack) << "of two equal pack names the first";
  const SsAnimation* animation = pack.FindAnimation("FIRST");
  // "first" and "First" have the same upper-case key, and the index keeps the earlier one.
  ASSERT_EQ(animation, pack.animeList[0].get());
  const auto& animes = animation->partAnimes;
  EXPECT_EQ(animes[0]->part, pack.Model.partList[2].get());
  EXPECT_EQ(animes[0]->parent, animes[1].get()) << "the animated grandparent";
  EXPECT_EQ(animes[0]->attributes[0]->tag, SsAttributeTag::kCell) << "CELL first";
  EXPECT_EQ(animes[0]->attributes[1]->tag, SsAttributeTag::kHide) << "the rest in file order";
  EXPECT_EQ(animes[0]->attributes[2]->tag, SsAttributeTag::kPosx);
  EXPECT_EQ(animes[1]->parent, nullptr);
  EXPECT_EQ(animes[2]->part, nullptr) << "no part of that name";
  EXPECT_EQ(animes[2]->parent, nullptr);
  EXPECT_EQ(animes[3]->parent, nullptr) << "a cycle of parent indices ends the search";

  articulated::PartBlock block;
  block.BuildStates(animation);
  // A state is built only once its parent's state exists. In the first pass leaf is put off while
  // root and loop_a take places 0 and 1, and in the second it takes place 2. Parents therefore
  // stand before their children in the list.
  ASSERT_EQ(block.states.size(), 3u) << "the part animation without a part is not played";
  // The leaf waits a pass for its grandparent; the others keep their order.
  EXPECT_EQ(block.states[0]->partAnime, animes[1].get());
  EXPECT_EQ(block.states[1]->partAnime, animes[3].get());
  EXPECT_EQ(block.states[1]->parent, nullptr);
  EXPECT_EQ(block.states[2]->partAnime, animes[0].get());
  EXPECT_EQ(block.states[2]->parent, block.states[0].get());
  EXPECT_EQ(block.states[2]->index, 2);
  EXPECT_TRUE(block.partsDirty);
}

// Each part animation's parent is what a plain walk up the parent indices finds: the first part
// animation of each index on the way (null when it is the part's own), stopping at −1, at an index
// no part has, or after as many steps as there are parts; shown on random hierarchies with shared
// indices, parts animated twice or not at all, unknown parents and cycles.
TEST(SsAncestors, AnimatedAncestorsAreThoseOfAPlainWalkUpTheParents) {
  // The seed is fixed, so each run draws the same hierarchies and a failing round can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    SsAnimePack pack;
    const int parts = 1 + static_cast<int>(random() % 10);
    for (int i = 0; i < parts; ++i) {
      auto part = std::make_unique<SsPart>();
      part->name = "p" + std::to_string(i);
      // Indices run from 0 to parts, drawn independently, so some are shared and some belong to no
      // part.
      part->arrayIndex = static_cast<int>(random() % (parts + 1));
      // The range is −1 to parts + 1. The cast comes before the subtraction, so that 0 becomes −1
      // and does not wrap as an unsigned number; parts + 1 is an index no part can have.
      part->parentIndex = static_cast<int>(random() % (parts + 3)) - 1;
      pack.Model.partList.push_back(std::move(part));
    }
    auto animation = std::make_unique<SsAnimation>();
    const int animes = static_cast<int>(random() % (parts + 3));
    for (int i = 0; i < animes; ++i) {
      auto anime = std::make_unique<SsPartAnime>();
      // The name "p" + parts matches no part, which gives part animations without a part; repeated
      // draws give parts animated twice.
      anime->partName = "p" + std::to_string(random() % (parts + 1));
      animation->partAnimes.push_back(std::move(anime));
    }
    pack.animeList.push_back(std::move(animation));
    articulated::shared::CompletePack(pack, {});
    const SsAnimation& done = *pack.animeList[0];
    for (const auto& anime : done.partAnimes) {
      if (!anime->part) continue;
      const SsPartAnime* expected = nullptr;
      int index = anime->part->parentIndex;
      // The limit ends walks round a cycle that holds no animated part: as many steps as there are
      // parts visit every reachable one, and later steps only repeat.
      for (std::size_t steps = 0; index != -1 && steps <= pack.Model.partList.size(); ++steps) {
        const SsPartAnime* candidate = nullptr;
        for (const auto& other : done.partAnimes)
          if (!candidate && other->part && other->part->arrayIndex == index) candidate = other.get();
        if (candidate) {
          // The parts are compared, not the part animations. For a part animated twice, a cycle
          // finds the first of the two, which is a different object from the second but still the
          // part's own, so the answer is null.
          expected = candidate->part == anime->part ? nullptr : candidate;
          break;
        }
        const SsPart* up = nullptr;
        for (const auto& part : pack.Model.partList)
          if (!up && part->arrayIndex == index) up = part.get();
        // An index that no part has ends the walk with no parent found.
        if (!up) break;
        index = up->parentIndex;
      }
      EXPECT_EQ(anime->parent, expected) << "round " << round << ", " << anime->partName;
    }
  }
}

}  // namespace
}  // namespace ss_test

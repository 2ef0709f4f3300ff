// The catalogues' factories as the game links them: every id of the table plays without a line saying
// a piece of it is not built, each id twice, and only the persistent ids hand their effect back; the
// ids outside the table share one line. The log is read once into a count of lines per id (a search
// of the whole log for each id's lines cost most of this test's time).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "effect/effect_dispatcher.h"
#include "effect/effect_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/vertex_mgr.h"

namespace {

// The ids the built part of the catalogue serves: screen fades and lights, smoke and explosions,
// status and skill circles, orb rings, hits and blood; wind, ground flames, fire shots and fireballs,
// fire breath and bursts, and the fire rain; the simple heal, the enchant burst, the star and charging
// flashes and the heal spirals; the black hole and the gathering effects; the railgun and the
// lightning run; the thunder storms and volts; the planet thunder spark and the arrow volley; the ice
// needles and column, the blizzards, the glaciations, the ice lances and the ice spike clusters; the
// web trap and its bursts, the ground fire and smoke, the flower light, the stat-down rain, the webs,
// the wind vortex, the thunder ball and the ground rings; the battle's pop-up numbers, the trap
// markers, the talismans and capture rings and the frying-pan strike; the status clouds, the cures
// and the revivals, the area healing, the cure healing, the light rain and the falling petals; the
// combo bursts, the twinkle bombs and upper hits, their bursts and strikes, and the rising auras;
// the explosions, the fire hits and the grid storm; the lime bomb; the flying projectiles; the stabs
// and the bubble poison, the rotate hits, the wave, down and directional impacts, the blood and flame
// bursts and the ice needles; the seventh-skill strike, the knife flurries and the strike factories;
// the ring columns and the element-coloured hits; the healing spiral and the point cures, the fires,
// molotovs and moving fires, the trap circle and the other kept markers, the smoke marker, the
// explosion, the dust and smoke, the coloured combos and the near fires; the flare bursts, the
// rotate attacks, the sword skills, the light pillars and the slash hits; the chant light, the cut-in
// pictures, the laser, the last curse, the music notes, the gust burst, the drains and the ball
// streams; the falling strike, the ring-column bursts and skill hit 10; the fire storms and the god
// power; sword skill 04 and the slash flashes; sword skill 05 and its family; the fatal hit, the heavy
// impact, the shock rings and the Reppa bursts; the charge glows and the crush fields; the concentrate
// bursts; the explosion flashes, the god-power glow, the heart and the hit spots; Sheena's bomb and the
// dark magic, the galaxy thunders, the energy ball and the magma spring, the world's ends, the magic
// circles and the charge burst; the crush and the critical hits, the knife slashes and the rotate blow,
// skill hit 1, the machine gun and the shear hits, and knife skill 04; the ice clusters, the thunder
// fields, the fire pillar and the smoke screen, the element lines, the triple flash, the resonance and
// the electric burst, the uppercuts and the whirlwind; the fireballs, the Byako beams, the fire spears
// and spear volleys and Hakuto's talismans; the curse rain, the iceberg, the catastrophe and the
// tempest, the cure column, the magic circle of light pillars, the fire spirals, the tiger rain and the
// slash swirls.
const std::set<int> kBuilt = [] {
  std::set<int> ids{105, 69,  70,  71,  74,  75,  76,  225, 226, 227, 237, 238, 239, 245, 265, 266, 267, 324, 325,
                    326, 327, 328, 329, 379, 597, 102, 127, 342, 343, 509, 537, 538, 539, 659, 103, 104, 384, 107,
                    128, 660, 670, 12,  18,  57,  58,  59,  96,  97,  98,  139, 140, 142, 143, 154, 158, 160, 161,
                    162, 163, 165, 166, 167, 169, 170, 171, 173, 174, 177, 281, 318, 319, 339, 340, 341, 348, 349,
                    373, 382, 407, 408, 462, 505, 506, 510, 511, 512, 582, 595, 596, 606, 648, 669, 681};
  for (int id = 110; id <= 126; ++id) ids.insert(id);
  for (int id = 216; id <= 219; ++id) ids.insert(id);
  for (int id = 290; id <= 302; ++id) ids.insert(id);
  for (int id = 480; id <= 490; ++id) ids.insert(id);
  for (int id = 492; id <= 503; ++id) ids.insert(id);
  for (int id = 568; id <= 572; ++id) ids.insert(id);
  for (int id = 558; id <= 562; ++id) ids.insert(id);
  for (int id = 514; id <= 525; ++id) ids.insert(id);
  for (int id : {35, 36, 38, 39, 40, 93, 278, 279, 280, 282, 283, 388, 391, 394, 396, 402, 633, 643}) ids.insert(id);
  for (int id = 355; id <= 359; ++id) ids.insert(id);
  for (int id :
       {99, 100, 101, 145, 146, 147, 149, 336, 337, 338, 534, 535, 536, 563, 649, 650, 651, 663, 664, 668, 679, 680})
    ids.insert(id);
  for (int id = 271; id <= 276; ++id) ids.insert(id);
  for (int id : {95, 586, 640, 641, 642}) ids.insert(id);
  for (int id = 469; id <= 479; ++id) ids.insert(id);
  for (int id = 682; id <= 690; ++id) ids.insert(id);
  for (int id : {29, 30, 31, 32, 33, 34, 37, 92, 94, 360, 361, 362, 363, 364, 365, 395, 397, 581}) ids.insert(id);
  for (int id : {25, 27, 28, 317, 366, 367, 368, 369, 370, 371, 416, 417, 418, 616, 617}) ids.insert(id);
  for (int id : {23, 89, 390, 392, 393}) ids.insert(id);
  for (int id : {41, 42, 43, 44, 45, 85, 86, 148, 156, 178, 179, 331, 372, 458, 460, 587, 637, 638, 639, 653})
    ids.insert(id);
  for (int id = 130; id <= 136; ++id) ids.insert(id);
  for (int id = 150; id <= 153; ++id) ids.insert(id);
  for (int id = 350; id <= 354; ++id) ids.insert(id);
  for (int id : {19, 68, 73, 88, 211, 264, 285, 286, 288, 289, 383}) ids.insert(id);
  for (int id : {26,  90,  141, 189, 190, 191, 231, 232, 233, 249, 259, 260, 261, 385, 467, 513, 542, 543,
                 544, 547, 548, 549, 550, 551, 552, 573, 574, 576, 577, 578, 580, 588, 589, 613, 645, 646})
    ids.insert(id);
  for (int id : {554, 608, 62, 66, 188, 192, 193, 207, 229, 230, 246, 258, 378, 389}) ids.insert(id);
  for (int id : {234, 235, 236, 247, 262, 263, 377}) ids.insert(id);
  for (int id : {5, 6, 9, 10, 13, 14, 15, 16, 17, 454, 455, 461, 464, 605, 634, 635, 284, 287}) ids.insert(id);
  for (int id : {1,   2,   3,   7,   8,   21,  60,  91,  106, 108, 109, 213, 214, 215,
                 333, 334, 335, 600, 671, 672, 673, 674, 675, 691, 692, 693, 694})
    ids.insert(id);
  for (int id = 526; id <= 533; ++id) ids.insert(id);
  // The healings of the third part that end in the single-target healing.
  for (int id : {20, 22, 24, 599, 601, 676, 677, 678}) ids.insert(id);
  for (int id : {137, 138, 144, 540, 541, 545, 553, 609, 610}) ids.insert(id);
  for (int id : {182, 194, 195, 196, 240, 241, 242, 344, 463}) ids.insert(id);
  for (int id : {546, 611, 612, 655}) ids.insert(id);
  for (int id : {199, 200, 201, 248, 252, 268, 269, 270, 305, 306, 307, 308,
                 309, 310, 321, 322, 323, 434, 468, 590, 591, 656, 657})
    ids.insert(id);
  for (int id : {72,  81,  82,  83,  92,  129, 155, 220, 221, 311, 312, 313, 314, 315, 316,
                 332, 399, 403, 406, 453, 555, 556, 557, 565, 585, 598, 644, 652, 695})
    ids.insert(id);
  for (int id : {180, 181, 208, 222, 223, 224, 374, 433}) ids.insert(id);
  for (int id : {47, 210, 244, 375, 567, 575}) ids.insert(id);
  for (int id : {175, 176, 197, 451, 452, 602, 603, 604}) ids.insert(id);
  for (int id : {61, 183, 184, 198, 202, 253, 254, 255}) ids.insert(id);
  for (int id : {63, 64, 320, 330, 607, 615, 658}) ids.insert(id);
  for (int id : {55, 56, 380, 381, 409, 410, 411}) ids.insert(id);
  for (int id : {87, 387, 614, 491, 564, 456, 457}) ids.insert(id);
  for (int id : {77, 67, 80, 431, 84, 430, 432, 566}) ids.insert(id);
  for (int id : {212, 345, 346, 347, 459, 424, 647, 665, 667, 419, 420, 415, 444}) ids.insert(id);
  for (int id : {507, 508, 65, 157, 159, 203, 204, 205, 243, 250, 251, 256, 257, 303, 304, 376, 398, 435, 636})
    ids.insert(id);
  for (int id : {185, 186, 187, 209, 277, 386, 465, 666, 206, 228}) ids.insert(id);
  for (int id : {4, 46, 48, 49, 50, 51, 52, 53, 54, 404, 405, 412, 413, 414, 466, 579, 583, 584, 592, 593, 594})
    ids.insert(id);
  for (int id = 618; id <= 632; ++id) ids.insert(id);
  for (int id : {654, 78, 79, 400, 401, 436, 437, 438, 439, 440, 448, 449, 445, 446, 447, 450}) ids.insert(id);
  for (int id : {422, 425, 426, 427, 421, 423, 428, 429, 661, 662, 441, 442, 443}) ids.insert(id);
  return ids;
}();

// The built ids whose effect goes back to the dispatcher's caller.
const std::set<int> kPersistentBuilt = [] {
  std::set<int> ids{96, 97, 98, 102, 103, 104, 105, 107, 127, 142, 143, 158, 281, 348, 349};
  for (int id = 110; id <= 126; ++id) ids.insert(id);
  for (int id : {278, 282, 283, 402}) ids.insert(id);
  for (int id : {99, 100, 101, 145, 146, 147, 149}) ids.insert(id);
  for (int id = 469; id <= 479; ++id) ids.insert(id);
  for (int id : {131, 133, 136, 153, 156, 372, 653}) ids.insert(id);
  for (int id : {213, 214, 691, 692, 693, 694}) ids.insert(id);
  for (int id : {137, 138, 144}) ids.insert(id);
  for (int id : {129, 332, 644}) ids.insert(id);
  ids.insert(210);
  for (int id : {665, 667}) ids.insert(id);
  ids.insert(209);
  return ids;
}();

class PendingCatalogueEnv : public effect_fixture::EffectEnv {
 protected:
  void SetUp() override {
    EffectEnv::SetUp();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    sorvane::effect::reset_unknown_effect_id_notice();
    EffectEnv::TearDown();
  }
  static int Lines(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
  }
  // The lines "effect <id>: ..." of the log by id, and how many of them end in "is not built yet".
  struct effect_lines_t {
    std::map<int, int> by_id;
    int pending = 0;
  };
  static effect_lines_t EffectLines(const std::string& text) {
    effect_lines_t lines;
    static constexpr std::string_view kLead = "effect ";
    for (std::size_t at = text.find(kLead); at != std::string::npos; at = text.find(kLead, at + 1)) {
      std::size_t end = at + kLead.size();
      if (end < text.size() && text[end] == '-') ++end;
      const std::size_t digits = end;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (end == digits || end >= text.size() || text[end] != ':') continue;
      ++lines.by_id[std::stoi(text.substr(at + kLead.size(), end - at - kLead.size()))];
      const std::size_t line_end = text.find('\n', end);
      const std::string_view line(text.data() + end, (line_end == std::string::npos ? text.size() : line_end) - end);
      if (line.find(" is not built yet") != std::string_view::npos) ++lines.pending;
    }
    return lines;
  }
};

TEST_F(PendingCatalogueEnv, EveryIdPlaysWithoutAPendingLineAndOnlyPersistentIdsHandTheirEffectBack) {
  texture_test::LogRecorder log;
  for (int round = 0; round < 2; ++round)
    for (int id = 1; id <= 695; ++id) {
      EffectCommand c;
      c.id = id;
      CEffect* made = CreateEffectFromCommand(c);
      if (kPersistentBuilt.contains(id)) {
        EXPECT_NE(made, nullptr) << id;
        delete made;
      } else {
        EXPECT_EQ(made, nullptr) << id;
      }
      // Nothing but the batchers of toolkit particles is in the registry, except after the ids the
      // built part of the catalogue serves (their emitters are checked by their own tests).
      if (!kBuilt.contains(id))
        for (CEffect* e : sorvane::effect::registry().table)
          if (e) {
            EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
          }
      ClearAllEffects();
    }
  const effect_lines_t lines = EffectLines(log.text());
  auto lines_of = [&lines](int id) {
    const auto it = lines.by_id.find(id);
    return it == lines.by_id.end() ? 0 : it->second;
  };
  // Every line of a built id plays whole: no built id waits for a piece.
  const std::set<int> kLoggingBuilt{};
  for (int id : {11, 164, 168, 172, 504}) EXPECT_EQ(lines_of(id), 0) << id;
  for (int id : kBuilt)
    if (!kLoggingBuilt.contains(id)) {
      EXPECT_EQ(lines_of(id), 0) << id;
    }
  // Every other id: one line; and the lines of the built ids that play a pending piece.
  EXPECT_EQ(lines.pending, 695 - 5 - static_cast<int>(kBuilt.size()) + static_cast<int>(kLoggingBuilt.size()));
}

TEST_F(PendingCatalogueEnv, IdsOutsideTheTableShareOneLine) {
  texture_test::LogRecorder log;
  for (int id : {0, 696, -1, 5000}) {
    EffectCommand c;
    c.id = id;
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr);
  }
  EXPECT_EQ(Lines(log.text(), "effect 0: no effect has this id; the smoke marker plays"), 1);
  EXPECT_EQ(Lines(log.text(), "effect -?[0-9]+:"), 1);
  ClearAllEffects();
}

}  // namespace

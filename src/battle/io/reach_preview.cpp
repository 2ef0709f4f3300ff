// The reach of a skill as the skill menus show it on the floor grid: the grid lines, the cells the
// skill reaches without a target in orange, the cells of its targets in yellow, the direction over its
// area, and for a plain attack skill the red arrow from the player along its facing. A thrown item
// whose effect spreads where it lands shows that spread around the landing cell.
#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/actions/valet_regroup.h"
#include "battle/interface/arrow.h"
#include "battle/io/battle_io.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/skill_links.h"
#include "battle/logic/targets.h"
#include "battle/scene/cell_searches.h"
#include "battle/services/interface.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "core/scene/draw.h"
#include "data/record_tables.h"
#include "stratum/floor_markers.h"
#include "stratum/grid.h"

namespace sorvane::battle {
namespace {

using cells_t = std::vector<horizontal_t<int>>;

constexpr D3DCOLOR reach_colour = 0xFFFF8000;
constexpr D3DCOLOR target_colour = 0xFFFFFF00;
constexpr float arrow_height = 3.75f;
constexpr float arrow_start = 0.35f;
constexpr int plain_attack_effect = 1;
constexpr int regroup_effect = 55;
constexpr std::int32_t item_kind = 10;
constexpr std::int32_t landing_object = 0x21000061;  // items whose effect spreads from where they land
constexpr std::size_t object_id_offset = 16;

// The drawers of one preview, drawn together and alive as long as the camp holds the preview.
class preview_node_t final : public draw::node_t {
 public:
  void prepare(draw::context_t& context) override {
    for (const auto& part : parts) part->prepare(context);
  }
  void draw(draw::context_t& context) override {
    for (const auto& part : parts) part->draw(context);
  }
  std::vector<std::shared_ptr<draw::node_t>> parts;
  std::shared_ptr<void> direction;  // the direction drawer's rays are among the parts
  std::shared_ptr<void> arrow;
};

bool row_less(horizontal_t<int> a, horizontal_t<int> b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

void sort_unique(cells_t& cells) {
  std::sort(cells.begin(), cells.end(), row_less);
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

void add_area(cells_t& out, const stratum::cell_rect_t& area) {
  for (int z = area.y0; z < area.y1; ++z) {
    for (int x = area.x0; x < area.x1; ++x) out.push_back({x, z});
  }
}

bool is_whole_floor_area(const data::skill_record_t& skill) {
  const std::int32_t range = skill.at<std::int32_t>(12);
  const std::int32_t area = skill.at<std::int32_t>(16);
  return (range == logic::whole_floor_id || range == logic::whole_floor_but_user_id) &&
         (area == logic::whole_floor_id || area == logic::random_cell_id || area == logic::random_unit_cell_id);
}

stratum::cell_rect_t bounds_of(const cells_t& cells) {
  stratum::cell_rect_t r{cells.front().x, cells.front().y, cells.front().x + 1, cells.front().y + 1};
  for (const horizontal_t<int> c : cells) {
    r.x0 = std::min(r.x0, c.x);
    r.y0 = std::min(r.y0, c.y);
    r.x1 = std::max(r.x1, c.x + 1);
    r.y1 = std::max(r.y1, c.y + 1);
  }
  return r;
}

// Whether the second skill's reach is taken from where the first one lands: its btUnit record (the
// same id) is an item of the landing kind, and its area is not the whole floor or the landing cell
// alone.
bool spreads_from_landing(const data::skill_record_t& second) {
  const data::unit_record_t record = data::find_unit_record(second.id());
  if (!record || record.id() != second.id() || record.kind() != item_kind ||
      record.at<std::int32_t>(object_id_offset) != landing_object)
    return false;
  switch (logic::base_skill_id(second)) {
    case logic::whole_floor_id:
    case logic::basic_area_id:
    case logic::whole_floor_but_user_id:
    case logic::random_cell_id:
    case logic::random_unit_cell_id:
      return false;
    default:
      return true;
  }
}

// The cell a thrown thing lands on: of the hit units' cells inside the reach, the one nearest to the
// player; none without one.
std::optional<horizontal_t<int>> landing_cell(const logic::targets_t::entry_t& entry, const cells_t& reach,
                                              const unit::player_unit_t& pc) {
  cells_t hits;
  for (const auto& unit : entry.units) {
    cells_t covered;
    add_area(covered, unit->area());
    for (const horizontal_t<int> c : covered)
      if (std::binary_search(reach.begin(), reach.end(), c, row_less)) hits.push_back(c);
  }
  sort_unique(hits);
  if (hits.empty()) return std::nullopt;
  logic::sort_cells_by_distance(hits, logic::area_centre(pc.area()));
  return hits.front();
}

}  // namespace

float arrow_length(int dir, float rate, std::int32_t range) {
  const bool short_range = std::fabs(rate) < 1.0f;
  const float l = static_cast<float>(range) - (short_range ? 0.9f : 0.15f);
  switch (dir) {
    case 0:
      return short_range ? std::min(l, 4.0f) : l * 0.8f;
    case 1:
    case 7:
      return short_range ? std::min(l, 4.0f) : l;
    case 4:
      return short_range ? std::min(l, 3.75f) : l * 1.2f;
    case 3:
    case 5:
      return short_range ? std::min(l, 3.75f) : l;
    default:
      return l;
  }
}

camp::io_t::preview_t io_t::reach_preview(const skill_t& skill, const skill_t* second, bool with_arrow) {
  const auto pc = player();
  if (!pc || !skill || !pc->owner()->stratum) return {};
  system_t& b = *pc->owner();
  logic::targets_t targets;
  logic::collect_targets_seeded(targets, skill, *pc, pc->dir);

  cells_t area;
  if (is_whole_floor_area(skill)) {
    for (const auto& entry : targets.entries) {
      for (const auto& unit : entry.units) add_area(area, unit->area());
    }
    sort_unique(area);
  }
  if (targets.undirected && targets.entries.size() >= 2) {
    const auto own = std::find_if(targets.entries.begin(), targets.entries.end(),
                                  [&pc](const auto& e) { return e.area.x0 == pc->x && e.area.y0 == pc->z; });
    if (own != targets.entries.end()) std::rotate(targets.entries.begin(), own, own + 1);
  }

  cells_t reach;
  const bool placement = (skill.at<std::uint8_t>(79) & 0x10) != 0;
  if (!placement && targets.entries.size() == 1 && !targets.entries.front().cells.empty()) {
    logic::targets_t::entry_t& entry = targets.entries.front();
    reach = entry.cells;
    sort_unique(reach);
    // A thrown item whose effect spreads where it lands shows that spread instead.
    if (second != nullptr && *second && !entry.units.empty() && spreads_from_landing(*second)) {
      if (const auto landing = landing_cell(entry, reach, *pc)) {
        logic::targets_t spread;
        logic::collect_targets_seeded_from(spread, *second, *pc, *landing, pc->dir);
        if (spread.entries.size() == 1 && !spread.entries.front().cells.empty()) {
          entry.cells = spread.entries.front().cells;
          entry.units = spread.entries.front().units;
          reach = entry.cells;
          sort_unique(reach);
        }
      }
    }
    reach = keep_marked_cells(logic::floor_of(b), reach);
  }

  cells_t target_cells;
  if ((skill.at<std::uint8_t>(78) & 0x20) == 0) {
    for (const auto& entry : targets.entries) {
      for (const auto& unit : entry.units) {
        if (unit->hidden_near_player() || b.ui().is_fading(unit->id())) continue;
        add_area(target_cells, unit->area());
      }
    }
  }
  sort_unique(target_cells);
  cells_t orange = cells_not_in(reach, target_cells);

  if (skill.at<std::int32_t>(28) == regroup_effect) {
    // Where the valets would stand after regrouping.
    logic::valet_placements_t placements;
    logic::reposition_valets(placements, *pc, logic::effect_record_t(skill));
    for (const auto& [id, place] : placements) {
      orange.push_back({place.x, place.y});
      target_cells.push_back({place.x, place.y});
    }
  }

  auto node = std::make_shared<preview_node_t>();
  stratum::stratum_t& grid = b.grid();
  node->parts.push_back(grid.grid_lines_drawer());
  node->parts.push_back(grid.cells_drawer(orange, reach_colour));
  node->parts.push_back(grid.cells_drawer(target_cells, target_colour));
  if (!area.empty()) {
    auto direction = grid.direction_drawer(bounds_of(area), pc->dir);
    if (direction) {
      for (const auto& ray : direction->rays) node->parts.push_back(ray);
    }
    node->direction = direction;
  }
  std::erase(node->parts, nullptr);
  preview_t preview{node, targets.undirected};

  if (with_arrow && skill.at<std::int32_t>(28) == plain_attack_effect) {
    const float rate = skill.at<float>(52);
    const float length = arrow_length(pc->dir, rate, skill.at<std::int32_t>(32));
    const horizontal_t<int> step = stratum::dir_offset(pc->dir);
    const auto at = [&pc, step](float k) {
      return stratum::grid_to_world_f({static_cast<float>(pc->x) + static_cast<float>(step.x) * k,
                                       static_cast<float>(pc->z) + static_cast<float>(step.y) * k});
    };
    node->arrow = b.ui().arrow(at(arrow_start), at(length), arrow_height);
    const std::int32_t kind = pc->record() ? pc->record().kind() : 0;
    if (kind >= 3 && kind <= 5) preview.flag = true;
  }
  return preview;
}

camp::io_t::preview_t io_t::skill_targets(skill_t skill) { return reach_preview(skill, nullptr, false); }

camp::io_t::preview_t io_t::skill_targets_with(skill_t skill, skill_t second) {
  return reach_preview(skill, &second, true);
}

}  // namespace sorvane::battle

/*
 * Keeps the battle gauges in step with the party and with the valets on the field. Valet gauges
 * are reached through two maps of weak references, one by valet id and one by unit, while the
 * player's drawers are held strongly. Adding, erasing or linking a valet changes the maps right
 * away, but rows are reassigned only by relocate, which relocate_valets requests through a single
 * pending relocater in the core. A mapped gauge may have expired or left the core, so entries are
 * locked and checked before use.
 */
#include "battle/interface/cockpit.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "battle/interface/caption_drawer.h"
#include "battle/interface/dp_drawer.h"
#include "battle/interface/implement.h"
#include "battle/interface/loss.h"
#include "battle/interface/mp_drawer.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/status_drawers.h"
#include "battle/interface/valet_relocater.h"
#include "battle/interface/vl_drawer.h"
#include "core/scene/core.h"
#include "data/deviltry.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "widget/box/frame_box.h"

namespace sorvane::Interface {
namespace {

// The valet list's rows start below the deviltry gauge's row.
constexpr float off_screen_x = -300.0f;
const D3DXVECTOR2 deviltry_place{0.0f, 50.0f};
// The turn maximum of a valet's btUnit record.
constexpr std::size_t unit_turn_offset = 38;

// A live gauge: it exists, is listed and the core still owns it.
bool is_live(const vl_drawer_t* gauge) { return gauge && gauge->listed && gauge->owned(); }

// A signed 10-bit field of the slot's packed counters.
std::int32_t signed_field(std::uint32_t packed, int shift) {
  // Values from 0x200 up stand for negatives: 0x1FF stays 511, 0x200 becomes -512 and 0x3FF
  // becomes -1.
  const auto bits = static_cast<std::int32_t>((packed >> shift) & 0x3FFu);
  return bits >= 0x200 ? bits - 0x400 : bits;
}

// The valet's position in the party, -1 when absent (compared unsigned it sorts last).
std::int32_t party_position(std::int32_t id) {
  const std::size_t at = data::party_index_of(id);
  return at < data::party_size() ? static_cast<std::int32_t>(at) : -1;
}

}  // namespace

cockpit_t::cockpit_t(implement_t& impl) : implement(&impl), core(&impl.core) { widget::frame_blur_switch() = true; }

// A relocation still pending in the core must not reach a cockpit that is gone.
cockpit_t::~cockpit_t() {
  if (const std::shared_ptr<valet_relocater_t> pending = relocater.lock()) pending->pending = false;
}

std::shared_ptr<cockpit_t> make_cockpit(implement_t& impl) {
  auto cockpit = std::make_shared<cockpit_t>(impl);
  // The weak reference can be filled only here, since no shared_ptr to the cockpit exists while
  // its constructor runs.
  cockpit->weak_self = cockpit;
  return cockpit;
}

void cockpit_t::add_pc_gauge(const pc_gauge_t& gauge) {
  pc = pre_shared::make_shared<pc_drawer_t>(*core, gauge.actor, gauge.level, true, gauge.values.hp, gauge.maxima.hp);
  mp = pre_shared::make_shared<mp_drawer_t>(*core, gauge.values.mp, gauge.maxima.mp, true);
  tp = pre_shared::make_shared<tp_drawer_t>(*core, gauge.values.tp, gauge.maxima.tp, true);
  floor = pre_shared::make_shared<floor_drawer_t>(*core, gauge.floor, true);
  caption = pre_shared::make_shared<caption_drawer_t>(*core);
}

void cockpit_t::add_valet(const valet_cockpit_t& valet) {
  if (valet.valet == 0) return;
  // Indexing creates an empty entry for an unknown valet. It fails the live test and is filled
  // below, just as an expired one is replaced.
  std::weak_ptr<vl_drawer_t>& entry = valets[valet.valet];
  if (const std::shared_ptr<vl_drawer_t> gauge = entry.lock(); is_live(gauge.get())) {
    if (valet.level != gauge->level) {
      gauge->level = valet.level;
      gauge->refresh_level(false);
    }
    gauge->change_hp(valet.hp, valet.hp_max, valet.at_once);
    gauge->set_turn(valet.turn, valet.turn_max, false);
    return;
  }
  entry = pre_shared::make_shared<vl_drawer_t>(*core, valet.valet, valet.level, true, valet.turn, valet.turn_max,
                                               valet.hp, valet.hp_max);
  relocate_valets(valet.at_once);
}

void cockpit_t::erase_valet(std::int32_t id, bool at_once) {
  const auto found = valets.find(id);
  if (id == 0 || found == valets.end()) return;
  if (const std::shared_ptr<vl_drawer_t> gauge = found->second.lock()) {
    if (gauge->listed && gauge->owned()) {
      // Unlisting comes first: the core may still own the gauge while it slides out, and this flag
      // is what makes is_live reject it meanwhile.
      gauge->listed = false;
      gauge->move_to({off_screen_x, gauge->position().y}, at_once, true);
    }
    // Links are matched by gauge, because the unit map does not store valet ids. Without this, a
    // unit would keep pointing at the departing gauge.
    std::erase_if(valets_by_unit, [&](const auto& link) { return link.second.lock() == gauge; });
  }
  valets.erase(id);
  relocate_valets(at_once);
}

void cockpit_t::link_valet_unit(gameid::UNIT_ID unit, std::int32_t id, bool at_once) {
  if (unit == 0) return;
  if (id != 0) {
    const auto found = valets.find(id);
    if (found == valets.end()) return;
    const std::shared_ptr<vl_drawer_t> gauge = found->second.lock();
    // Repeating a link that already stands leaves this false, so no relocation is requested.
    // Waking a resting gauge or linking another unit sets it.
    bool changed = false;
    if (is_live(gauge.get())) {
      if (gauge->resting) changed = gauge->set_resting(false, false) || changed;
      if (valets_by_unit[unit].lock() != gauge) {
        valets_by_unit[unit] = gauge;
        changed = true;
      }
    } else {
      valets.erase(found);
    }
    if (changed) relocate_valets(at_once);
    return;
  }
  const auto linked = valets_by_unit.find(unit);
  if (linked == valets_by_unit.end()) return;
  if (const std::shared_ptr<vl_drawer_t> gauge = linked->second.lock()) {
    // The unit map yields only a gauge, so its valet id is found by searching the other map for
    // the same object.
    const auto own =
        std::find_if(valets.begin(), valets.end(), [&](const auto& entry) { return entry.second.lock() == gauge; });
    if (own != valets.end()) {
      const std::int32_t valet = own->first;
      const data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
      // The slot is used only if it describes this very valet with at least 1 HP; otherwise the
      // gauge rests with the values it last showed.
      if (slot.id == valet && data::valet_hp(valet) >= 1.0) {
        const double max = data::valet_hp_with_passives(data::valet_max_hp(valet), valet);
        gauge->change_hp(data::valet_hp(valet), max, true);
        // Bits 10 to 19 hold the turn and bits 0 to 9 its maximum: 0x0C05 gives turn 3 of 5.
        gauge->set_turn(signed_field(slot.packed, 10), signed_field(slot.packed, 0), true);
      }
      // The valet that held the slot before is reset to turn 0 if it is not active. Its maximum
      // comes from its unit record, or stays as the gauge has it when no matching record is found.
      if (slot.previous != 0 && slot.previous != slot.id && !data::is_valet_active(slot.previous)) {
        if (const auto previous = valets.find(slot.previous); previous != valets.end()) {
          if (const std::shared_ptr<vl_drawer_t> other = previous->second.lock()) {
            const data::unit_record_t record = data::find_unit_record(slot.previous);
            const std::int32_t max =
                record && record.id() == slot.previous ? record.at<std::int16_t>(unit_turn_offset) : other->turn_max;
            other->set_turn(0, max, true);
            other->show_turn_bar();
          }
        }
      }
    }
    if (!gauge->resting) gauge->set_resting(true, false);
  }
  // The link goes even if its gauge has expired, and the rows are always reassigned afterwards.
  valets_by_unit.erase(unit);
  relocate_valets(at_once);
}

vl_drawer_t* cockpit_t::find_valet(std::int32_t id) {
  if (id == 0) return nullptr;
  const auto found = valets.find(id);
  if (found == valets.end()) return nullptr;
  vl_drawer_t* gauge = found->second.lock().get();
  return is_live(gauge) ? gauge : nullptr;
}

vl_drawer_t* cockpit_t::find_valet_by_unit(gameid::UNIT_ID unit) {
  if (unit == 0) return nullptr;
  const auto found = valets_by_unit.find(unit);
  if (found == valets_by_unit.end()) return nullptr;
  vl_drawer_t* gauge = found->second.lock().get();
  return is_live(gauge) ? gauge : nullptr;
}

void cockpit_t::relocate_valets(bool at_once) {
  if (const std::shared_ptr<valet_relocater_t> pending = relocater.lock();
      pending && pending->pending && pending->owned()) {
    // An immediate request upgrades the pending one; a later gradual request does not turn it
    // back.
    if (at_once) pending->at_once = true;
    return;
  }
  relocater = pre_shared::make_shared<valet_relocater_t>(*core, *this, at_once);
}

void cockpit_t::flush_relocation(bool request, bool at_once) {
  if (request) relocate_valets(at_once);
  if (const std::shared_ptr<valet_relocater_t> pending = relocater.lock(); pending && pending->owned()) {
    // Ending the relocater early is what runs its relocation now. The reference is then dropped,
    // so the next request makes a new one.
    pending->suicide();
  }
  relocater.reset();
}

void cockpit_t::relocate(bool at_once) {
  struct entry_t {
    std::int32_t position;
    std::int32_t id;
    std::shared_ptr<vl_drawer_t> gauge;
  };
  std::vector<entry_t> list;
  int active = 0;
  for (const auto& [id, weak] : valets) {
    std::shared_ptr<vl_drawer_t> gauge = weak.lock();
    if (!gauge) continue;
    // Resting gauges still take a row and count in the list size, but not as active.
    if (!gauge->resting && is_live(gauge.get())) ++active;
    list.push_back({party_position(id), id, std::move(gauge)});
  }
  std::sort(list.begin(), list.end(), [](const entry_t& a, const entry_t& b) {
    // Compared unsigned, position -1 becomes 0xFFFFFFFF and sorts after every party member; the id
    // then orders the absent valets among themselves.
    return std::make_tuple(static_cast<std::uint32_t>(a.position), a.id, a.gauge.get()) <
           std::make_tuple(static_cast<std::uint32_t>(b.position), b.id, b.gauge.get());
  });
  const std::shared_ptr<const info::devilinf_t> information =
      data::deviltry_info(active, static_cast<int>(list.size()));
  std::shared_ptr<dp_drawer_t> gauge = dp.lock();
  if (!gauge || !gauge->owned()) {
    // A gauge made while the loss overlay shows starts at the overlay's opacity.
    const std::shared_ptr<loss_t> overlay = loss.lock();
    gauge = pre_shared::make_shared<dp_drawer_t>(*core, overlay && overlay->owned() ? overlay->value : 1.0);
    dp = gauge;
    gauge->move_to(deviltry_place, at_once, false);
  }
  const bool changed = information && gauge->rebuild(*information);
  // A negative sign forces 0. Otherwise the stored points are limited to the cap, so 130 points
  // with a cap of 100 show 100. The inner max keeps the upper bound from falling below 0, which
  // std::clamp does not allow.
  const std::int32_t v = gauge->sign < 0 ? 0 : std::clamp(dp_value, 0, std::max(gauge->cap, 0));
  // The value must be set before changed is tested: with the operands swapped, a rebuilt gauge
  // would skip the set.
  if (gauge->value.set(v, false) || changed) gauge->update_loss();
  int row = 1;
  for (const entry_t& entry : list) entry.gauge->place(row++, at_once);
}

void cockpit_t::change_dp(std::int32_t value, bool at_once) {
  // Stored unclamped and even without a gauge, so that relocate can apply it to a gauge made later
  // or to a changed cap.
  dp_value = value;
  const std::shared_ptr<dp_drawer_t> gauge = dp.lock();
  if (!gauge) return;
  const std::int32_t v = gauge->sign < 0 ? 0 : std::clamp(value, 0, std::max(gauge->cap, 0));
  if (gauge->value.set(v, at_once)) gauge->update_loss();
}

void cockpit_t::for_each_loss_gauge(const std::function<void(has_update_loss_t&)>& visit) {
  if (pc) visit(*pc);
  if (mp) visit(*mp);
  if (tp) visit(*tp);
  if (const std::shared_ptr<dp_drawer_t> gauge = dp.lock()) visit(*gauge);
  for (const auto& [id, entry] : valets)
    if (const std::shared_ptr<vl_drawer_t> gauge = entry.lock(); is_live(gauge.get())) visit(*gauge);
}

}  // namespace sorvane::Interface

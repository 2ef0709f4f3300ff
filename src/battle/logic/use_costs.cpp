// The costs and the using up of an action use.
#include "battle/logic/use_costs.h"

#include <algorithm>

#include "battle/unit/party_resources.h"
#include "data/records.h"

namespace sorvane::battle::logic {

bool use_pays(std::int32_t outcome, std::uint8_t effective_flags82, std::uint32_t option_flags) {
  // Both bits are needed to waive the costs: 0x4 alone does not. This test comes first, so it
  // overrules even an outcome of 2.
  if ((option_flags & 0x5u) == 0x5u) return false;
  return outcome >= 2 || (effective_flags82 & 0x40) == 0;
}

int tp_caution_kind(std::int32_t previous, std::int32_t now) {
  // Running out is tested first, so 5 to 0 gives 34 and not 33. A drop from 25 to 8 crosses both
  // thresholds yet gives a single 33; 8 to 5 crosses none and gives 0.
  if (now < 1 && previous > 0) return 34;
  if ((previous > 10 && now <= 10) || (previous > 20 && now <= 20)) return 33;
  return 0;
}

std::optional<gauge_change_t> pay_valet_tp(std::int8_t tp_cost, bool keeps_tp) {
  if (tp_cost <= 0 || keeps_tp) return std::nullopt;
  const std::int32_t before = player_raw_tp();
  const gauge_change_t change{before, before - tp_cost};
  set_player_tp(change.after);
  return change;
}

player_costs_t pay_player_costs(std::uint8_t cost, std::int8_t tp_cost, std::int16_t dp_cost, bool mp_waived,
                                bool keeps_tp, std::int32_t dp_cap) {
  player_costs_t out;
  const std::int32_t mp = player_mp();
  // With 40 MP, a cost byte of 127 becomes 40 and leaves 0; at 0 MP it becomes 0, so no MP change
  // is reported.
  const std::int32_t mp_cost = data::byte_or_default(cost, mp);
  if (mp_cost > 0 && !mp_waived) {
    out.mp = gauge_change_t{mp, mp - mp_cost};
    set_player_mp(out.mp->after);
  }
  if (dp_cost > 0) {
    const std::int32_t dp = player_dp(dp_cap);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With 3
    // DP, a cost of 5 leaves 0.
    out.dp = gauge_change_t{dp, std::clamp(dp - dp_cost, 0, std::max(dp_cap, 0))};
    set_player_dp(out.dp->after);
  }
  out.tp = pay_valet_tp(tp_cost, keeps_tp);
  if (out.tp) out.tp_caution = tp_caution_kind(out.tp->before, out.tp->after);
  return out;
}

std::optional<std::size_t> used_entry(const data::item_list_t& list, std::int32_t index, std::int32_t id) {
  // The sign is checked before the cast, which would turn a negative index into a huge one.
  if (index >= 0 && static_cast<std::size_t>(index) < list.items.size() &&
      list.items[static_cast<std::size_t>(index)].id() == id)
    return static_cast<std::size_t>(index);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i].id() == id) return i;
  }
  return std::nullopt;
}

void use_up_entry(data::item_list_t& list, std::size_t position) {
  data::item_t& item = list.items[position];
  if (!item.is_equipment() && item.count() > 1) {
    item.set_owner(item.count() - 1);
    return;
  }
  if (item.is_equipment()) item.set_owner(0);
  // Erasing shifts later entries down and invalidates the item reference, so the wearer is cleared
  // beforehand.
  list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(position));
}

}  // namespace sorvane::battle::logic

/*
 * Builds the object that carries out one effect, chosen by the type number in its record. A single
 * switch picks the class and a small template constructs it, so the classes named here must all
 * accept the same five constructor arguments. The caller gets sole ownership through the returned
 * pointer. Null covers two cases that the caller cannot tell apart: a type with no class, and an
 * allocation that failed.
 */
#include <new>

#include "battle/actions/effect_classes.h"

namespace sorvane::battle::logic {
namespace {

// T must derive from action_t and accept the five arguments in this order. The pointer to T
// becomes a pointer to action_t on return, so the object is later deleted through its base, which
// needs a virtual destructor there. Order and user stay references all the way through, while the
// two records arrive as copies.
template <class T>
std::unique_ptr<action_t> make(act::action_t& order, target_t& user, context_t* context, effect_record_t record,
                               effect_record_t attack_record) {
  // An allocation failure is not handled at this level; the exception travels up to the catch in
  // make_action.
  return std::make_unique<T>(order, user, context, record, attack_record);
}

}  // namespace

// The type of record alone decides the class; attack_record and context are passed through without
// being looked at. For example, type 21 yields a knockback_t, while type 10 has no case and yields
// null. A new effect needs a case here and its class visible to this code.
std::unique_ptr<action_t> make_action(act::action_t& order, target_t& user, context_t* context, effect_record_t record,
                                      effect_record_t attack_record) {
  // The try spans the whole switch so that one handler serves each case. Exceptions other than
  // std::bad_alloc pass on to the caller.
  try {
    // Each case returns, so none falls through and their order does not matter.
    switch (record.type()) {
      case 2:
        return make<attack_t>(order, user, context, record, attack_record);
      case 3:
        return make<repair_t>(order, user, context, record, attack_record);
      case 4:
        return make<condition_t>(order, user, context, record, attack_record);
      case 5:
        return make<refresh_t>(order, user, context, record, attack_record);
      case 6:
        return make<balloon_t>(order, user, context, record, attack_record);
      case 7:
        return make<warp_t>(order, user, context, record, attack_record);
      case 8:
        return make<level_t>(order, user, context, record, attack_record);
      case 9:
        return make<curse_t>(order, user, context, record, attack_record);
      case 11:
        return make<capture_t>(order, user, context, record, attack_record);
      case 13:
        return make<call_t>(order, user, context, record, attack_record);
      case 14:
        return make<refine_t>(order, user, context, record, attack_record);
      case 15:
        return make<append_t>(order, user, context, record, attack_record);
      case 16:
        return make<detector_t>(order, user, context, record, attack_record);
      case 17:
        return make<retreat_t>(order, user, context, record, attack_record);
      case 18:
        return make<cremation_t>(order, user, context, record, attack_record);
      case 19:
        return make<remove_t>(order, user, context, record, attack_record);
      case 20:
        return make<dash_t>(order, user, context, record, attack_record);
      case 21:
        return make<knockback_t>(order, user, context, record, attack_record);
      case 22:
        return make<combine_t>(order, user, context, record, attack_record);
      case 23:
        return make<oust_t>(order, user, context, record, attack_record);
      case 24:
        return make<mutant_t>(order, user, context, record, attack_record);
      case 25:
        return make<rev_log_t>(order, user, context, record, attack_record);
      case 26:
        return make<down_mtg_t>(order, user, context, record, attack_record);
      case 27:
        return make<forget_map_t>(order, user, context, record, attack_record);
      case 28:
        return make<inflict_t>(order, user, context, record, attack_record);
      case 29:
        return make<forget_item_t>(order, user, context, record, attack_record);
      case 30:
        return make<hit_t>(order, user, context, record, attack_record);
      case 31:
        return make<alert_t>(order, user, context, record, attack_record);
      case 32:
        return make<drop_items_t>(order, user, context, record, attack_record);
      case 34:
        return make<sacrifice_t>(order, user, context, record, attack_record);
      case 35:
        return make<add_zone_t>(order, user, context, record, attack_record);
      case 36:
        return make<appraise_t>(order, user, context, record, attack_record);
      case 37:
        return make<steal_t>(order, user, context, record, attack_record);
      case 38:
        return make<req_step_t>(order, user, context, record, attack_record);
      case 41:
        return make<e_summon_t>(order, user, context, record, attack_record);
      case 42:
        return make<absorb_t>(order, user, context, record, attack_record);
      case 47:
        return make<greed_t>(order, user, context, record, attack_record);
      case 49:
        return make<swap_t>(order, user, context, record, attack_record);
      case 51:
        return make<walk_t>(order, user, context, record, attack_record);
      case 52:
        return make<dealert_t>(order, user, context, record, attack_record);
      case 53:
        return make<recall_t>(order, user, context, record, attack_record);
      case 54:
        return make<restorative_t>(order, user, context, record, attack_record);
      case 55:
        return make<repos_valet_t>(order, user, context, record, attack_record);
      case 56:
        return make<loss_t>(order, user, context, record, attack_record);
      case 58:
        return make<add_tp_t>(order, user, context, record, attack_record);
      case 59:
        return make<add_trap_t>(order, user, context, record, attack_record);
      case 61:
        return make<copy_conditions_t>(order, user, context, record, attack_record);
      case 62:
        return make<take_t>(order, user, context, record, attack_record);
      case 63:
        return make<add_trap_fr_t>(order, user, context, record, attack_record);
      case 65:
        return make<usage_rate_t>(order, user, context, record, attack_record);
      case 66:
        return make<add_trap_ex_t>(order, user, context, record, attack_record);
      case 67:
        return make<jamming_t>(order, user, context, record, attack_record);
      case 68:
        return make<drop_equip_t>(order, user, context, record, attack_record);
      case 69:
        return make<message_t>(order, user, context, record, attack_record);
      case 70:
        return make<unequip_t>(order, user, context, record, attack_record);
      // The numbering has gaps, such as 10, 12, 33 and 64, and they land here together with
      // anything below 2 or above 70. The caller has to test the result before using it.
      default:
        return nullptr;
    }
  } catch (const std::bad_alloc&) {
    // Nothing needs releasing here, because a failed make_unique leaves no object behind.
    return nullptr;
  }
}

}  // namespace sorvane::battle::logic

#include "battle/act/marker_orders.h"

#include <utility>

namespace sorvane::battle::act {
namespace {

// The batch's findings as orders bound to the units.
class order_pushers_t final : public marker_pushers_t {
 public:
  order_pushers_t(order_list& list, const binding_t& units, const marker_forms_t& forms)
      : list_(list), units_(units), forms_(forms) {}

  void hides(std::vector<hide_entry_t>&& hidden) override {
    list_.push_back(std::make_shared<hides_t>(units_, forms_.hides_flags, std::move(hidden), forms_.hides_flag));
  }
  void released(objects_t&& objects) override {
    list_.push_back(std::make_shared<discard_t>(units_, forms_.discard_flags, std::move(objects)));
  }
  void blind(bool erratic) override {
    list_.push_back(std::make_shared<marker_blind_t>(units_, forms_.marker_flags, erratic));
  }
  void marks(const std::set<gameid::UNIT_ID>& marked, std::uint8_t) override {
    list_.push_back(std::make_shared<marker_t>(units_, forms_.marker_flags, marked));
  }

 private:
  order_list& list_;
  const binding_t& units_;
  const marker_forms_t& forms_;
};

}  // namespace

void flush_marker_batch(marker_batch_t& batch, marker_pushers_t& push, std::int32_t blind_mode, bool force) {
  if (!batch.hides.empty()) push.hides(std::exchange(batch.hides, {}));
  if (!batch.objects.empty()) push.released(std::exchange(batch.objects, {}));
  marker_state_t& state = *batch.state;
  if (blind_mode != state.blind_mode) {
    state.blind_mode = blind_mode;
    if (blind_mode != 0) push.blind(blind_mode == 1);
  }
  // Every per-object update marks the batch changed; the marks it found go only when they differ
  // from what the state holds (or with force).
  if (batch.marked.empty()) {
    state.marked.clear();
  } else {
    batch.dirty = force || state.marked != batch.marked;
  }
  if (batch.dirty) {
    batch.dirty = false;
    // What was sent is kept, so the same set is not sent again.
    state.marked = batch.marked;
    push.marks(batch.marked, batch.mark_kind);
  }
  batch.marked.clear();
}

void append_marker_orders(order_list& orders, marker_batch_t& batch, const binding_t& units, bool chained,
                          std::int32_t blind_mode, bool force) {
  const std::uint16_t flags = chained ? toppable_t::chained : toppable_t::waited;
  append_marker_orders(orders, batch, units, marker_forms_t{flags, chained, toppable_t::chained, flags}, blind_mode,
                       force);
}

void append_marker_orders(order_list& orders, marker_batch_t& batch, const binding_t& units,
                          const marker_forms_t& forms, std::int32_t blind_mode, bool force) {
  order_pushers_t push(orders, units, forms);
  flush_marker_batch(batch, push, blind_mode, force);
}

}  // namespace sorvane::battle::act

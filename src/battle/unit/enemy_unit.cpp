/*
 * Keeps an enemy's level, HP, conditions, items and money in one level record and moves it to and
 * from a compact positional document. Reads go through level_record, which decodes the bytes once;
 * writes go through mutable_level_record, which also drops the encoded bytes, so that save encodes
 * again only after a decode or a write hand-out. Level, HP, record override, items and money all
 * share this record, so a change made around that path would be missing from the next save.
 */
#include "battle/unit/enemy_unit.h"

#include <algorithm>
#include <climits>

#include "battle/logic/unit_operations.h"
#include "battle/system/system.h"
#include "data/bt_config.h"
#include "data/items/item_prices.h"
#include "data/record_tables.h"
#include "data/weighted_pick.h"

namespace sorvane::battle::unit {

namespace {

constexpr std::int32_t enemy_level_limit = 32767;

void encode_item(vdl::writer_t& array, const data::item_t& item) {
  vdl::writer_t values = array.begin_array();
  item.encode(values);
}

// Experience at the start of the level, clamped into it; the best level raised to the level.
void settle_levels(enemy_level_record_t& record) {
  // The saved document has no place for experience, so it is rebuilt from the level, and progress
  // within a level does not survive a save.
  data::player_record_t levels{record.level, record.best_level, data::level_exp(record.level)};
  levels.clamp_exp(0);
  record.exp = levels.exp;
  record.best_level = levels.best_level;
}

}  // namespace

// The places are read back by position, so their order must match decode_npc: unit state, level,
// best level, HP, old item id, override id, items, base level, money.
std::vector<std::uint8_t> encode_npc(const enemy_level_record_t& record) {
  vdl::writer_t root(vdl::writer_t::root_t::array);
  data::encode_unit_state(root, record.conditions);
  root.put_int(record.level);
  root.put_int(record.best_level);
  root.put_double(record.hp);
  // This place once named a single item by its id. It is written as 0 but must stay, or every
  // later value would shift by one.
  root.put_int(0);
  root.put_int(record.override_id);
  if (record.items.empty()) {
    root.put_tag(1);
  } else if (record.items.size() == 1) {
    // One item is written flat, as its own array of values, while several are wrapped in an outer
    // array. decode_npc tells the two apart by whether the first element is itself an array.
    encode_item(root, record.items.front());
  } else {
    vdl::writer_t list = root.begin_array();
    for (const data::item_t& item : record.items) encode_item(list, item);
  }
  root.put_int(record.base_level);
  if (record.has_money) {
    root.put_int(record.money);
  } else {
    // The tag fills the place when no amount is held, which keeps "holds 0" distinct from "holds
    // nothing" after loading.
    root.put_tag(1);
  }
  return root.close();
}

void decode_npc(enemy_level_record_t& record, const std::vector<std::uint8_t>& bytes) {
  vdl::node_t root;
  // Unreadable bytes leave the record with the values it came with; only its experience and best
  // level are settled.
  if (!vdl::parse_blob(root, bytes) || !root.is_array()) {
    settle_levels(record);
    return;
  }
  const std::span<const vdl::node_t> elements = root.elements();
  vdl::element_iterator cursor = elements.begin();
  data::decode_unit_state(cursor, elements.end(), record.conditions);
  // Yields null past the end, so a document that stops early leaves the remaining fields as they
  // are.
  const auto next = [&]() -> const vdl::node_t* { return cursor == elements.end() ? nullptr : &*cursor++; };
  if (const vdl::node_t* n = next()) record.level = vdl::as_int(n->value()).value_or(1);
  if (const vdl::node_t* n = next()) record.best_level = vdl::as_int(n->value()).value_or(1);
  if (const vdl::node_t* n = next()) record.hp = vdl::as_double(n->value()).value_or(record.hp);
  std::int32_t legacy_item = 0;
  if (const vdl::node_t* n = next()) legacy_item = vdl::as_int(n->value()).value_or(0);
  if (const vdl::node_t* n = next()) record.override_id = vdl::as_int(n->value()).value_or(0);
  // Stands in for the base level when the document ends before that place.
  record.base_level = record.level;
  if (const vdl::node_t* n = next()) {
    // A first element that is no array means one flat item; otherwise each array element is an
    // item and other elements are skipped. An empty array gives no items.
    if (n->is_array() && n->size() > 0 && !(*n)[0].is_array()) {
      data::item_t item;
      item.decode(*n);
      record.items.push_back(item);
    } else if (n->is_array()) {
      for (const vdl::node_t& element : n->elements()) {
        if (!element.is_array()) continue;
        data::item_t item;
        item.decode(element);
        record.items.push_back(item);
      }
    }
    if (const vdl::node_t* b = next()) record.base_level = vdl::as_int(b->value()).value_or(record.level);
    if (const vdl::node_t* m = next()) {
      if (const auto money = vdl::as_int(m->value())) {
        record.money = *money;
        record.has_money = true;
      }
    }
  } else if (legacy_item != 0) {
    // A document from before the carried items: the one item it named.
    if (const data::unit_record_t unit = data::find_unit_record(legacy_item); unit && unit.id() == legacy_item) {
      record.items.emplace_back(unit, 0);
    }
  }
  // Runs last because it needs the final level and best level.
  settle_levels(record);
}

enemy_unit_t::enemy_unit_t(const unit_make_t& make) : npc_unit_t(make) {
  passives_serial_ = 1;  // the enemy keeps the serial (see mutable_level_record)
  if (make.npc_bytes) {
    bytes_ = *make.npc_bytes;
    bytes_valid_ = true;
    // Decoded right away, because the override id decides which record the unit must have from the
    // start.
    level_record();
    const std::int32_t override_id = record_data_.override_id;
    if (override_id != 0) {
      const data::unit_record_t unit = data::find_unit_record(override_id);
      if (unit && unit.id() == override_id) set_record(unit, false);
    }
  } else {
    // Set before anything asks for the level record, as there are no bytes to decode and a decode
    // would reset the record.
    decoded_ = true;
    reseed();
    enemy_level_record_t& r = mutable_level_record();
    r.base_level = make.start_level;
    data::player_record_t levels{1, 1, 0};
    levels.set_level(make.start_level, enemy_level_limit, 0);
    r.level = levels.level;
    r.best_level = levels.best_level;
    r.exp = levels.exp;
    // The base class's max_hp is named on purpose: the record's HP still has its huge default, and
    // the enemy's own max_hp would return that as the maximum.
    r.hp = unit_t::max_hp();
    const bool no_item = (type & (0x200 | 0x400 | 0x4)) != 0 ||
                         (base_record_ && (base_record_.at<std::uint8_t>(70) & 0x80) != 0) ||
                         (record_ && (record_.at<std::uint8_t>(70) & 0x02) != 0);
    const double p = battle::bt_config_double(103, 0.0);
    // The random number is drawn only for a chance strictly between 0 and 1; at 1 or more the item
    // is certain. Changing the order of these tests would change how many numbers are taken from
    // the battle's item generator.
    if (!no_item && owner_ != nullptr && p > 0.0 && (p >= 1.0 || owner_->ritem.next_unit() < p)) {
      const std::int32_t id = data::pick_config_weighted(false, owner_->ritem);
      const data::unit_record_t unit = data::find_unit_record(id);
      if (unit && unit.id() == id) r.items.emplace_back(unit, 0);
    }
  }
  settle_watch_state();
}

void enemy_unit_t::decode_level_record() const {
  decoded_ = true;
  ++passives_serial_;
  record_data_ = {};
  if (bytes_valid_) decode_npc(record_data_, bytes_);
  // Once decoded, the record is what counts, so the next save encodes it anew, including whatever
  // the decode settled or converted.
  bytes_valid_ = false;
}

enemy_level_record_t& enemy_unit_t::mutable_level_record() {
  // Must come first: a later decode would overwrite what the caller writes. Fetch the reference
  // anew for each change, since a write through one kept across a save would not mark the fresh
  // bytes as outdated.
  level_record();
  bytes_valid_ = false;
  ++passives_serial_;
  return record_data_;
}

void enemy_unit_t::save(vdl::writer_t& record) const {
  unit_t::save(record);
  if (!bytes_valid_) {
    bytes_ = encode_npc(level_record());
    bytes_valid_ = true;
  }
  record.put_string("npc");
  record.put_binary(bytes_);
}

level_result_t enemy_unit_t::set_level(int new_level) {
  // The same level changes nothing, so the saved bytes stay as they are.
  if (new_level == level_record().level) return {};
  enemy_level_record_t& r = mutable_level_record();
  data::player_record_t levels{r.level, r.best_level, r.exp};
  const int before = r.level;
  const level_result_t result = levels.set_level(new_level, enemy_level_limit, level_set_mode(before, new_level));
  r.level = levels.level;
  r.best_level = levels.best_level;
  r.exp = levels.exp;
  // The base level moves by the change actually made, not by the one asked for: with base 10 and
  // level 12, reaching level 15 gives base 13.
  r.base_level += r.level - before;
  if (result.kind == 2) invalidate();
  return result;
}

// HP above the computed maximum lifts the maximum with it: a computed 50 with 80 HP gives 80.
// Records with bit 0x02 in byte 70 skip this and use the base maximum.
double enemy_unit_t::max_hp() const {
  if (record_ && (record_.at<std::uint8_t>(70) & 0x02) != 0) return base_max_hp();
  return std::max(unit_t::max_hp(), hp());
}

double enemy_unit_t::base_max_hp() const {
  if (record_ && (record_.at<std::uint8_t>(69) & 0x40) != 0) return 1.0;
  return unit_t::max_hp();
}

// Values from 99999 up mean "fill to the cap". With 30 HP and cap 50, setting 80 with raise stores
// 50 and returns false; without raise it stores 80 and returns true, telling the caller that the
// cap was passed. One-HP records (byte 69, bit 0x40) take the second path even when raising.
bool enemy_unit_t::set_hp_capped(double value, bool raise, double cap) {
  if (value >= 99999.0) value = cap;
  enemy_level_record_t& r = mutable_level_record();
  const bool one_hp_kind = record_ && (record_.at<std::uint8_t>(69) & 0x40) != 0;
  if (raise && value > r.hp && !one_hp_kind) {
    r.hp = std::min(value, cap);
    return false;
  }
  r.hp = value;
  return value > cap;
}

double enemy_unit_t::dying_threshold() const {
  const double lo = battle::bt_config_double(26, 0.1);
  const double hi = battle::bt_config_double(27, 0.4);
  if (lo == hi) return lo;
  // Runs linearly from lo at level 1 to hi at level 100. With the defaults 0.1 and 0.4, level 34
  // gives 0.1 + 33/99 * 0.3 = 0.2. The clamp holds higher levels at the end value, and its min and
  // max allow lo to be greater than hi.
  const double t = lo + (level() - 1) / 99.0 * (hi - lo);
  return std::clamp(t, std::min(lo, hi), std::max(lo, hi));
}

bool enemy_unit_t::is_dying() const {
  if ((type & 0x200) != 0) return unit_t::is_dying();
  if (!is_alive()) return true;
  // At least 1, so the division below cannot be by zero.
  const double m = std::max(max_hp(), 1.0);
  return dying_threshold() >= hp_capped(m) / m;
}

move_rate_t enemy_unit_t::move_rate() {
  if (has_passive(29)) return {0, true};
  // A cached 0 means "not read yet"; invalidate sets it back to 0, so the setting is read again.
  if (move_rate_cache_ == 0) move_rate_cache_ = battle::bt_config_int(75, 2);
  return {move_rate_cache_, false};
}

bool enemy_unit_t::set_record(data::unit_record_t record, bool flag) {
  bool changed = false;
  if (!(record == record_)) {
    replace_record(record);
    invalidate();
    changed = true;
  }
  if (((type & 0x400) != 0) != flag) {
    type = flag ? (type | 0x400) : (type & ~0x400u);
    invalidate();
    changed = true;
  }
  if (!changed) return false;
  const std::int32_t id = record_id();
  // An override is stored only when the record differs from the base one; 0 means none, and the
  // constructor then leaves the record alone.
  mutable_level_record().override_id = id != base_record_id() ? id : 0;
  return true;
}

bool enemy_unit_t::has_condition_19() const { return has_condition(0x24000019); }

data::unit_conditions_t& enemy_unit_t::passive_table() { return mutable_level_record().conditions; }

void enemy_unit_t::invalidate() {
  unit_t::invalidate();
  passive_holder_.reset();
  move_rate_cache_ = 0;
}

void enemy_unit_t::reseed() { logic::reseed_enemy(*this); }

void enemy_unit_t::carry_item(const data::item_t& item) {
  if (item.id() == 0) return;
  data::item_t copy = item;
  // The owner is cleared on the copy, so the caller's item keeps its own.
  if (copy.is_equipment()) copy.set_owner(0);
  mutable_level_record().items.push_back(copy);
}

bool enemy_unit_t::any_carried_item(const std::function<bool(const data::item_t&)>& predicate) const {
  const auto& items = level_record().items;
  return std::any_of(items.begin(), items.end(), predicate);
}

data::item_t enemy_unit_t::take_carried_item(const std::function<bool(const data::item_t&)>& predicate) {
  // Asks for write access before searching, so even a search without a match drops the encoded
  // bytes and grows the passives serial.
  auto& items = mutable_level_record().items;
  const auto it = std::find_if(items.begin(), items.end(), predicate);
  if (it == items.end()) return {};
  data::item_t item = *it;
  items.erase(it);
  return item;
}

std::vector<data::item_t> enemy_unit_t::take_carried_items() {
  auto& items = mutable_level_record().items;
  std::vector<data::item_t> out(items.begin(), items.end());
  items.clear();
  return out;
}

namespace {

// An effect record's type and the amount rule it carries (mode, fixed amount, rate).
constexpr std::size_t kEffectTypeOffset = 28;
constexpr std::size_t kEffectCountRuleOffset = 32;
constexpr std::int32_t kMoneyEffect = 62;

bool is_money_effect(const data::record_view_t& effect) {
  return effect && effect.at<std::int32_t>(kEffectTypeOffset) == kMoneyEffect;
}

// Reads three adjacent 4-byte values: the mode at offset 32, the fixed amount at 36 and the rate,
// a float, at 40.
data::count_rule_t count_rule_of(const data::record_view_t& effect) {
  data::count_rule_t rule;
  rule.mode = effect.at<std::int32_t>(kEffectCountRuleOffset);
  rule.fixed = effect.at<std::int32_t>(kEffectCountRuleOffset + 4);
  rule.rate = effect.at<float>(kEffectCountRuleOffset + 8);
  return rule;
}

}  // namespace

std::int32_t enemy_unit_t::carried_money(const data::record_view_t& effect) const {
  const enemy_level_record_t& r = level_record();
  // A held amount takes precedence even when it is 0; a negative one counts as 0.
  if (r.has_money) return std::max(r.money, 0);
  if (!is_money_effect(effect)) return 0;
  return data::count_rule_t::count(count_rule_of(effect), level());
}

std::int32_t enemy_unit_t::lose_carried_money(const data::record_view_t& effect, std::int32_t amount) {
  if (!is_money_effect(effect)) return 0;
  const std::int32_t before = carried_money(effect);
  // Each loss is limited by the rule's amount, not by what is left. If the rule gives 120 and
  // nothing is held yet, losing 50 leaves 70 and returns 50; then losing 200 is cut to 120, leaves
  // 0 and returns 70.
  const std::int32_t taken = std::min(std::max(amount, 0), data::count_rule_t::count(count_rule_of(effect), level()));
  const std::int32_t after = std::max(before - taken, 0);
  enemy_level_record_t& r = mutable_level_record();
  r.money = after;
  // From here on the stored remainder answers carried_money; otherwise the rule would give the
  // full amount again.
  r.has_money = true;
  return before - after;
}

std::int32_t enemy_unit_t::add_carried_money(std::int32_t amount) {
  enemy_level_record_t& r = mutable_level_record();
  const std::int64_t held = r.has_money ? r.money : 0;
  // Summed in 64 bits so the cap applies before any overflow: 2147483600 held plus 100 stops at
  // 2147483647 and returns 47. A negative amount adds nothing.
  const std::int64_t sum = std::min<std::int64_t>(held + std::max(amount, 0), INT32_MAX);
  r.money = static_cast<std::int32_t>(sum);
  r.has_money = true;
  return static_cast<std::int32_t>(sum - held);
}

std::int32_t enemy_unit_t::take_carried_money() {
  enemy_level_record_t& r = mutable_level_record();
  if (!r.has_money || r.money <= 0) return 0;
  const std::int32_t money = r.money;
  // has_money stays true, so the enemy now counts as holding 0 and the count rule does not refill
  // it.
  r.money = 0;
  return money;
}

}  // namespace sorvane::battle::unit

/*
 * Moves the dungeon from floor to floor and builds the grid of the current one. The position lives
 * in game variables: next_floor and enter_floor_record write them, and load_stratum copies them
 * into battle.floor through refresh_floor_holder, so they must be set before it runs. It then
 * picks build_random or build_sized by the floor's kind. Both note how the grid was made in a
 * stratum_source_t, which can be saved and read back, and hand over the model load only once the
 * grid exists.
 */
#include "battle/system/floor_entry.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "battle/system/document_access.h"
#include "battle/system/floor_model_request.h"
#include "battle/system/race_distributer.h"
#include "battle/system/seeds.h"
#include "battle/system/system.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "stratum/floor_tables.h"
#include "stratum/implement.h"
#include "stratum/stratum.h"

namespace sorvane::battle {
namespace {

constexpr std::uint32_t fixed_layout_bit = 1u << 25;
constexpr std::uint32_t own_kind_bit = 1u << 26;
constexpr std::uint32_t own_size_bit = 1u << 29;
constexpr std::size_t kind_word_offset = 12;
constexpr std::size_t rank_offset = 16;
constexpr std::size_t name_offset = 20;
constexpr std::size_t name_length = 16;
constexpr std::int32_t source_ver = 2;
constexpr int layout_shading = 5;
constexpr int plain_shading = 1;

// Replaces bits 16 to 23 and keeps the flag bits around them: 0x04030000 with kind 2 becomes
// 0x04020000.
std::uint32_t with_kind(std::uint32_t word, int kind) {
  return (word & ~0x00FF0000u) | (static_cast<std::uint32_t>(kind & 0xFF) << 16);
}

void set_word(std::uint32_t word) { data::set_int_var(floor_kind_variable, static_cast<std::int32_t>(word)); }

// The first floor record whose id is greater than the key, or a null view. A key below every id
// (a jump target of the lowest int, less one) finds the first record.
data::floor_record_t floor_after(std::int64_t key) {
  data::record_table_t& table = data::record_table(data::table_id::floor);
  // upper_bound takes a 32-bit key, so a key below that range is caught before the cast, which
  // would otherwise wrap it to a large positive id.
  const std::uint8_t* p = key < std::numeric_limits<std::int32_t>::min()
                              ? table.begin()
                              : table.upper_bound(static_cast<std::int32_t>(key));
  return p != data::floor_table_end() ? data::floor_record_t(p) : data::floor_record_t{};
}

// Hands the 3D layer the grid's model load, bound to the name, the version, the pass-through value,
// a copy of the seed words and the grid; then sets the layer's shading by the grid's layout.
bool finish_floor(system_t& battle, const std::string& name, std::int32_t ver, bool pass_through) {
  floor_model_request_t request{battle.grid(), name, ver, pass_through, battle.seeds};
  battle.load_model([request = std::move(request)] { load_floor_model(request); });
  battle.set_shading_mode((battle.grid().layout_flags & 0x1u) != 0 ? layout_shading : plain_shading);
  return true;
}

}  // namespace

int maze_kind(std::int32_t dungeon_id) {
  switch (static_cast<std::uint32_t>(dungeon_id)) {
    case 0x25100004u:
      return 1;
    case 0x25100005u:
      return 2;
    case 0x25100006u:
    case 0x25100007u:
      return 3;
    default:
      return 0;
  }
}

bool enter_floor_record(const data::floor_record_t& record) {
  std::uint32_t word = record.at<std::uint32_t>(kind_word_offset);
  // A word such as 0x00030000, kind 3 without own_kind_bit, becomes 0x02020000 here. The next test
  // sees the changed word, so when floor_info().kind is above 0 it turns straight back into
  // 0x00030000.
  if (floor_kind_of(static_cast<std::int32_t>(word)) == 3 && (word & own_kind_bit) == 0)
    word = with_kind(word, 2) | fixed_layout_bit;
  if (floor_kind_of(static_cast<std::int32_t>(word)) == 2 && data::floor_info().kind > 0)
    word = with_kind(word, 3) & ~fixed_layout_bit;
  data::set_int_var(floor_level_variable, record.level());
  data::set_int_var(floor_id_variable, record.id());
  set_word(word);
  // Kind 1 alone keeps the side trip variable; entering a floor of another kind ends the side
  // trip.
  if (floor_kind_of(static_cast<std::int32_t>(word)) != 1) data::set_int_var(side_trip_variable, 0);
  return true;
}

// Works as a chain of cases, the first that fits deciding. Several of them change only the kind
// word and leave the floor id alone, so the same floor record is used again with another kind;
// only the last step moves on to another record. False means that the kind word was 0 or that no
// record follows.
bool next_floor(bool first_flag, bool second_flag, bool escape_flag) {
  const std::int32_t f = data::get_variable(floor_id_variable);
  std::uint32_t w = static_cast<std::uint32_t>(data::get_variable(floor_kind_variable));
  const std::int32_t t = data::get_variable(jump_target_variable);
  // Cleared before the first return, so a jump target lasts for one call, even if that call takes
  // another path and never uses it.
  data::set_int_var(jump_target_variable, 0);
  if (w == 0) return false;
  if (escape_flag) {
    // The rest of the word is kept, so a later call that finds kind 4 can put kind 0 back on the
    // same floor.
    set_word(with_kind(w, 4));
    return true;
  }
  const int kind = floor_kind_of(static_cast<std::int32_t>(w));
  if (second_flag) {
    if (kind == 0) {
      const double p = bt_config_double(64, 0.5);
      // The chance is drawn only while the side trip variable is 0; otherwise the side trip is
      // certain and no draw is made.
      if (data::get_variable(side_trip_variable) != 0 || dungeon_chance(p)) {
        set_word(with_kind(w, 1));
        // Remembers the floor id from which the change to kind 1 was made.
        data::dungeon().get_mutable().floor_change_marker = f;
        return true;
      }
    } else if (kind == 3) {
      // Kind 3 with this flag keeps the kind word and the floor id as they are, and still counts
      // as success.
      data::set_int_var(side_trip_variable, 0);
      return true;
    }
  }
  // Kind 2 is followed by kind 3 on the same floor record, unless first_flag skips that step and
  // goes on to the next record.
  if (kind == 2 && !first_flag) {
    set_word(with_kind(w, 3) & ~fixed_layout_bit);
    data::set_int_var(side_trip_variable, 0);
    return true;
  }
  if (kind == 4) {
    set_word(with_kind(w, 0));
    data::set_int_var(side_trip_variable, 0);
    return true;
  }
  // floor_after looks for an id strictly greater than its key, hence the less one: target 40 gives
  // key 39 and finds record 40 itself, or the next higher id if there is no 40. The subtraction is
  // done in 64 bits so that the lowest int does not overflow.
  const data::floor_record_t next = floor_after(t != 0 ? std::int64_t{t} - 1 : f);
  if (!next) return false;
  data::set_int_var(side_trip_variable, 0);
  return enter_floor_record(next);
}

void save_stratum_source(vdl::writer_t& object, const stratum_source_t& source) {
  object.put_string("type");
  object.put_int(source.type);
  object.put_string("ver");
  object.put_int(source.ver);
  write_name(object, source.name);
  // Type 1 stores a rank and type 2 a size; read_stratum_source branches on the type in the same
  // way, so the two must change together.
  if (source.type == 1) {
    object.put_string("rank");
    object.put_int(source.rank);
  } else if (source.type == 2) {
    object.put_string("x");
    object.put_uint(source.x);
    object.put_string("z");
    object.put_uint(source.z);
  }
}

stratum_source_t read_stratum_source(const vdl::node_t& object) {
  stratum_source_t source;
  source.type = read_type(object, 0);
  source.ver = read_int(object, "ver", 0);
  source.name = read_name(object, {});
  if (source.type == 1) {
    source.rank = read_int(object, "rank", 0);
  } else if (source.type == 2) {
    source.x = static_cast<std::uint16_t>(read_int(object, "x", 0));
    source.z = static_cast<std::uint16_t>(read_int(object, "z", 0));
  }
  return source;
}

std::string floor_file_name(const data::floor_record_t& record) {
  if (!record) return {};
  // The name may fill all 16 bytes without a terminator; the extra zeroed byte ends the string in
  // that case.
  char text[name_length + 1] = {};
  std::memcpy(text, record.data() + name_offset, name_length);
  return text;
}

bool floor_field_flag(const data::floor_record_t& record) {
  return record && (data::find_field_record(floor_file_name(record)).flags & 0x02) != 0;
}

void refresh_floor_holder(system_t& battle) {
  floor_holder_t& holder = *battle.floor;
  holder.kind = data::get_variable(floor_kind_variable);
  holder.id = data::get_variable(floor_id_variable);
  holder.base_level = data::get_variable(floor_level_variable);
  const data::floor_record_t found = data::find_floor_record(holder.id);
  // The id is compared again, so a record found under another id counts as none and the holder
  // gets a null view.
  holder.record = found && found.id() == holder.id ? found : data::floor_record_t{};
  const data::floor_record_t& record = holder.record;
  // Any maze kind other than 0 turns the flag off, whatever the field record says.
  battle.field_flag = holder.maze_kind == 0 && floor_field_flag(record);
}

bool load_stratum(system_t& battle, bool pass_through) {
  refresh_floor_holder(battle);
  floor_holder_t& holder = *battle.floor;
  const data::floor_record_t& record = holder.record;
  // Done before the record is checked, so the picker is renewed even when the load then fails.
  if (battle.race_picker) {
    battle.race_picker->entries.clear();
    battle.race_picker->prepare();
  }
  if (!record) return false;
  // The scene plays the floor's arrival voices once it first becomes ready.
  battle.floor_arrival = true;
  const std::string name = floor_file_name(record);
  const std::uint32_t word = static_cast<std::uint32_t>(holder.kind);
  const std::int32_t rank = record.at<std::int32_t>(rank_offset);
  // The rank and the size share the same four bytes. On a little-endian machine 09 00 07 00 reads
  // as x 9 and z 7, or as rank 458761; the kind and the flags decide which reading is used.
  const int x = record.at<std::int16_t>(rank_offset);
  const int z = record.at<std::int16_t>(rank_offset + 2);
  // The number passed to build_random is the layout mode: 2 for kinds 1 and 4, 1 for kind 3, 0 for
  // the default. A z of 0 means that the record holds no size, so kind 3 and the default then
  // build by rank.
  switch (floor_kind_of(holder.kind)) {
    case 1:
    case 4:
      return build_random(battle, 2, rank, name, source_ver, pass_through);
    case 2:
      return build_sized(battle, bt_config_int(70, 5), bt_config_int(71, 5), name, source_ver, pass_through);
    case 3:
      if (z != 0) return build_sized(battle, x, z, name, source_ver, pass_through);
      return build_random(battle, 1, rank, name, source_ver, pass_through);
    case 5:
      return build_sized(battle, bt_config_int(72, 9), bt_config_int(73, 9), name, source_ver, pass_through);
    default:
      if ((word & own_size_bit) != 0 && z != 0) return build_sized(battle, x, z, name, source_ver, pass_through);
      return build_random(battle, 0, rank, name, source_ver, pass_through);
  }
}

bool build_random(system_t& battle, int layout_mode, std::int32_t rank, const std::string& name, std::int32_t ver,
                  bool pass_through) {
  // Zeroed first, so a failed build does not leave the size of the previous floor in the holder.
  battle.floor->value_a = 0;
  battle.floor->value_b = 0;
  // Set before the grid is made, so it describes the last attempt even when that attempt fails.
  battle.stratum_source = std::make_unique<stratum_source_t>(stratum_source_t{1, ver, rank, 0, 0, name});
  *battle.stratum = stratum::stratum_t{};
  const stratum::seed_t seed(battle.seeds[0], battle.seeds[1], battle.seeds[2], battle.seeds[3]);
  horizontal_t<int> size{0, 0};
  // The floor's own settings (a single room's size range among them) come from btConfig.
  const stratum::config_int_t config = [](int index, int fallback) {
    return bt_config_int(static_cast<unsigned>(index), fallback);
  };
  // make_rogue_floor reports the size it chose through the pointer, and the holder takes it only
  // on success.
  if (!battle.stratum->make_rogue_floor(seed, &battle.draws(), &battle.advancers(), layout_mode, rank, &size,
                                        battle.layer().radar_textures(), config, battle.layer().floor_device()))
    return false;
  battle.floor->value_a = size.x;
  battle.floor->value_b = size.y;
  return finish_floor(battle, name, ver, pass_through);
}

bool build_sized(system_t& battle, int x, int z, const std::string& name, std::int32_t ver, bool pass_through) {
  // The size is known beforehand here, so the holder has it even if the build fails. The source
  // keeps it in 16 unsigned bits, while the grid is built from the full ints.
  battle.floor->value_a = x;
  battle.floor->value_b = z;
  battle.stratum_source = std::make_unique<stratum_source_t>(
      stratum_source_t{2, ver, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z), name});
  *battle.stratum = stratum::stratum_t{};
  if (!battle.stratum->make_single_room_floor({x, z}, &battle.draws(), &battle.advancers(),
                                              battle.layer().radar_textures(), battle.layer().floor_device()))
    return false;
  return finish_floor(battle, name, ver, pass_through);
}

}  // namespace sorvane::battle

// The records of the current dungeon run: the dungeon record ("dungeon": 24 random streams drawn
// from the run's seed words, the item-kind knowledge and a few counters) and the second record
// ("dung2": the last actions, the valet slot with its summoning gauge, and the queues of "kotodama"
// and "youkon" events waiting for the scripts).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "data/state/containers.h"
#include "data/state/lazy.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::data {

// The generator of a run's streams: four words seeded from integer variables 8 to 11.
class seed_generator_t {
 public:
  seed_generator_t();  // from the variables
  seed_generator_t(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) : w_{w0, w1, w2, w3} {}
  // Steps the words and returns the first.
  std::uint32_t next();
  const std::array<std::uint32_t, 4>& words() const { return w_; }

 private:
  std::array<std::uint32_t, 4> w_;
};

// No cell of the floor.
inline constexpr std::uint32_t no_cell = 0xFFFFFFFFu;

struct cell_value_t {
  std::uint32_t cell = no_cell;
  std::int32_t value = 0;
};

struct dungeon_value_t {
  std::int32_t run_counter = 0;
  std::array<std::uint32_t, 24> streams{};  // stream n is streams[n - 1]
  lazy_kind_map_t knowledge;
  bool arrival = true;
  std::int32_t counter_a = 0;
  std::uint32_t counter_a2 = 0;
  std::int32_t counter_b = 0;
  std::uint32_t counter_b2 = 0;
  std::int32_t current_floor_id = INT32_MIN;
  std::int32_t floor_change_marker = INT32_MIN;
  bool warp = true;
  std::map<std::int32_t, cell_value_t> valet_map;  // valet id to {cell, value}
  bool valet_set = false;
  std::int32_t closing_counter = 0;

  std::uint32_t& stream(int n) { return streams[static_cast<std::size_t>(n - 1)]; }
};

class dungeon_t : public lazy_t<dungeon_value_t> {
 public:
  dungeon_t();
};

// The dungeon record, created on first request (fresh streams from the seed words).
dungeon_t& dungeon();
bool has_dungeon();
void delete_dungeon();
// The item-kind knowledge of the run (the record decoded first; the knowledge decodes on its own
// first access). A change of it must also mark the dungeon record changed.
lazy_kind_map_t& dungeon_knowledge();
// Creates a fresh record holding the loaded bytes.
void load_dungeon(const std::uint8_t* begin, const std::uint8_t* end);

class dung2_t {
 public:
  // The valet whose summoning gauge fills. The packed word holds three signed 10-bit fields: the
  // gauge size (bits 0-9), the gauge value (bits 10-19) and the value last shown (bits 20-29); bits
  // 30 and 31 are kept.
  struct valet_slot_t {
    static constexpr std::int32_t blocked = 0xFFFFFF;

    std::int32_t id = 0;  // 0 none, 0xFFFFFF blocked
    std::uint32_t packed = 0x3FF00000u;
    std::int32_t previous = 0;

    bool has_valet() const { return id != 0 && id != blocked; }
    std::int32_t gauge_size() const { return field(0); }
    std::int32_t gauge_value() const { return field(10); }
    std::int32_t last_shown() const { return field(20); }
    void set_gauge_size(std::int32_t size) { set_field(0, size); }
    void set_last_shown(std::int32_t value) { set_field(20, value); }
    // Empties the slot (remembering its valet) so that the next gauge update refreshes the display.
    void clear();
    // The value clamped to 0..511; false for a blocked slot or an unchanged value.
    bool set_gauge(std::int32_t value);
    // set_gauge of the gauge value plus n.
    bool add_gauge(std::int32_t n) { return set_gauge(n + gauge_value()); }
    // A blocked slot becomes free: no valet, no gauge size, and the value last shown one below the
    // gauge value (so that the next update refreshes the display).
    void claim();

   private:
    std::int32_t field(int shift) const;
    void set_field(int shift, std::int32_t value);
  };

  struct last_action_t {
    std::uint32_t cell = no_cell;
    std::int32_t value = -1;
    bool set = false;
    std::int32_t count = 0;
  };

  struct kotodama_t {
    std::int32_t id = 0;
    std::uint32_t cell = no_cell;

    bool operator==(const kotodama_t&) const = default;
  };

  std::int32_t marker = INT32_MAX;
  last_action_t last_action;
  std::int32_t step_counter = 0;
  std::map<std::int32_t, cell_value_t> kind_actions;  // unit record id to its last action
  valet_slot_t valet_slot;
  std::vector<kotodama_t> kotodama;
  std::deque<std::uint32_t> youkon;  // cells, front first

  void record_action(std::uint32_t cell, std::int32_t value);
  void record_kind_action(std::int32_t id, std::uint32_t cell, std::int32_t value);

  // The record's array, written in place into the saved block.
  void encode(vdl::writer_t& array) const;
  // Reads the array over the record; missing or mistyped elements keep the record's values.
  void decode(const vdl::node_t& array);
};

// The second record, created on first request.
dung2_t& dung2();
bool has_dung2();
void delete_dung2();
dung2_t::valet_slot_t& current_valet_slot();
// The {cell, value} stored for the kind in the last actions by kind, or null.
const cell_value_t* id_map_find(std::int32_t record_id);

}  // namespace sorvane::data

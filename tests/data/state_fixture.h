// Fixture of the saved-state tests: the game data reset around each test, a clock that stands
// still until a test moves it, a fixed seed source, no battle, and builders of item blobs and
// game-data blocks.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/clock/clock.h"
#include "core/random/seed_source.h"
#include "data/state/battle_side.h"
#include "data/state/game_state.h"
#include "data_fixture.h"
#include "vlib/vdl_writer.h"

namespace data_test {

using fill_t = std::function<void(vdl::writer_t&)>;

// An item's own document: a root array filled by the function.
inline bytes_t array_doc(const fill_t& fill) {
  vdl::writer_t root(vdl::writer_t::root_t::array);
  fill(root);
  return root.close();
}

// A game-data block: members written by the function into the root object.
inline bytes_t block_doc(const fill_t& fill) {
  vdl::writer_t root;
  fill(root);
  return root.close();
}

// One binary member.
inline void put_blob(vdl::writer_t& object, std::string_view key, const bytes_t& blob) {
  object.put_string(key);
  object.put_binary(blob);
}

class fixed_clock_t final : public sorvane::clock::ClockSource {
 public:
  double Seconds() override { return now; }
  double now = 0.0;
};

class state_test_t : public data_test_t {
 protected:
  state_test_t() {
    sorvane::clock::SetClockSource(&clock_);
    ReadClock();  // starts the program clock at 0
    sorvane::Xorshift::reseed_seed_source(1234);
    sorvane::data::battle_side().Use(nullptr);
    sorvane::data::reset_game_data();
  }
  ~state_test_t() override {
    sorvane::data::clear_reset_hooks();
    sorvane::data::battle_side().Use(nullptr);
    sorvane::data::reset_game_data();
    sorvane::clock::SetClockSource(nullptr);
  }

  // The program clock reads this many seconds from now on.
  void set_clock(double seconds) { clock_.now = seconds; }

  void put_config(const fill_t& fill) {
    put("btConfig", array_doc(fill));
    sorvane::battle::bt_config_t::instance().reset();
  }

  static bytes_t save() {
    bytes_t out;
    sorvane::data::save_game_data(out);
    return out;
  }
  static bool load(const bytes_t& block) { return sorvane::data::load_game_data(block.data(), block.size()); }
  // Loads a block holding one binary member.
  static bool load_item(std::string_view key, const bytes_t& blob) {
    return load(block_doc([&](vdl::writer_t& w) { put_blob(w, key, blob); }));
  }

 private:
  fixed_clock_t clock_;
};

}  // namespace data_test

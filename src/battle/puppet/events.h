// Timed events of a motion: a sound cue, a smoke puff at a locater of the figure, or a call back
// (which nothing listens for). An event is shared and immutable: one object serves every run of its
// motion on every puppet, and each run fires it once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/basic_string.h"
#include "vlib/vdl_node.h"

namespace sorvane::puppet {

class implement_t;
class puppet_t;

class event_t {
 public:
  virtual ~event_t() = default;
  virtual void fire(puppet_t* owner, implement_t& implement) const = 0;
};

// Type 0: plays the cue; the sound plays to its end on its own.
class sound_t final : public event_t {
 public:
  sound_t(string_t cue, float volume) : cue(std::move(cue)), volume(volume) {}
  void fire(puppet_t* owner, implement_t& implement) const override;
  string_t cue;
  float volume = 1.0f;
};

// Type 1: a call back with an id and a value, heard by the puppet's event hook when one is set (the
// game sets none, so in the game it fires to no effect).
class callback_t final : public event_t {
 public:
  callback_t(std::int32_t id, double value) : id(id), value(value) {}
  void fire(puppet_t* owner, implement_t& implement) const override;
  std::int32_t id = 0;
  double value = 0.0;
};

// Type 2: a dust puff, or a smoke column when the flag is set, at the locater of the index.
class smoke_t final : public event_t {
 public:
  smoke_t(std::int32_t locater, float size, bool column) : locater(locater), size(size), column(column) {}
  void fire(puppet_t* owner, implement_t& implement) const override;
  std::int32_t locater = -1;
  float size = 0.0f;
  bool column = false;
};

// Builds the event of a document array [type, time, arguments...] (type and time already read);
// null for a type other than 0, 1, 2.
std::shared_ptr<const event_t> make_event(std::int32_t type, const vdl::node_t& array);

// How the battle plays its sound cues (puppet sound events and the interface's cues): through the
// program's sound cache, unless a test listens instead.
using cue_player_t = std::function<void(const std::string& cue, float volume)>;
void set_cue_player(cue_player_t player);
void play_cue(const std::string& cue, float volume);

}  // namespace sorvane::puppet

// Puppets over a fake figure: the btPuppet document given as text, a figure that records what the
// puppet asks of it (its clips and their lengths set by the test), a battle core with a render list,
// and steps handed to a puppet as its core would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/puppet/events.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/puppet.h"
#include "battle/services/field_context.h"
#include "core/scene/core.h"
#include "data/data_fixture.h"
#include "vdlc/vdl_text.h"

namespace puppet_test {

using sorvane::string_t;
using sorvane::puppet::holder_t;
using sorvane::puppet::implement_t;
using sorvane::puppet::puppet_t;

// Lets a test build a real puppet around a figure that merely writes down what it is told. While
// the fake maker lives it is the registered figure maker, so constructing a puppet asks it for a
// figure; it copies its clips, locater points and fine flag into a new fake and keeps a raw
// pointer to it. The fixture's make passes that pointer on as figure, through which a test reads
// the recorded calls after driving the puppet with step. Settings on the maker therefore have to
// be in place before make, while figure->clips changes a figure already made.
inline string_t text(const char* s) { return string_t::from_cstr(s); }

// A locater standing still at a point.
class fixed_locater_t final : public sorvane::puppet::locater_t {
 public:
  explicit fixed_locater_t(D3DXVECTOR3 at) : at_(at) {}
  // No matrix is offered here and decompose fails without writing its outputs, so a caller can
  // learn the point from position() or translation() alone.
  const D3DXMATRIX* matrix() override { return nullptr; }
  D3DXVECTOR3 position() override { return at_; }
  D3DXVECTOR3 direction() override { return {0, 0, -1}; }
  D3DXVECTOR3 scale() override { return {1, 1, 1}; }
  D3DXQUATERNION rotation() override { return {0, 0, 0, 1}; }
  D3DXVECTOR3 translation() override { return at_; }
  bool decompose(D3DXVECTOR3&, D3DXQUATERNION&, D3DXVECTOR3&) override { return false; }

 private:
  D3DXVECTOR3 at_;
};

// Clips it knows play; every call is written to `calls` as one line.
class fake_figure_t final : public holder_t {
 public:
  // Presence and length are separate matters: a clip mapped to 0.0 starts but lasts no time, while
  // a name that is absent fails to start and also reads as length 0.
  std::map<std::string, double> clips;                // clip -> seconds
  std::map<std::string, D3DXVECTOR3> locater_points;  // locater name -> point
  bool fine = false;
  std::vector<std::string> calls;
  int applies = 0;
  std::uint32_t applied_colour = 0;
  D3DXVECTOR3 applied_position{0, 0, 0};
  float applied_scale_x = 0, applied_scale_y = 0;
  std::vector<double> advances;

  // The play calls only ("play RUN", "count B 0 2", "from A 0.5", "stop").
  std::vector<std::string> plays() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("advance", 0) != 0) out.push_back(c);
    return out;
  }

  void gather(std::vector<std::shared_ptr<void>>&) override {}
  void invalidate() override {}
  bool flag() const override { return false; }
  void set_flag(bool) override {}
  std::unique_ptr<sorvane::puppet::locater_t> locater(const std::shared_ptr<implement_t>&,
                                                      const string_t& name) override {
    auto it = locater_points.find(name.str());
    if (it == locater_points.end()) return nullptr;
    return std::make_unique<fixed_locater_t>(it->second);
  }
  double directed_length(const string_t& clip) override { return length(clip); }
  double length(const string_t& clip) override {
    auto it = clips.find(clip.str());
    return it == clips.end() ? 0.0 : it->second;
  }
  // The line is written before the clip is looked up, so a refused clip still shows in calls;
  // tests use this to see what the puppet tried.
  bool play(const string_t& clip, bool random_phase) override {
    calls.push_back("play " + clip.str() + (random_phase ? " random" : ""));
    return started(clip);
  }
  bool play_from(const string_t& clip, double offset) override {
    calls.push_back("from " + clip.str() + " " + number(offset));
    return started(clip);
  }
  bool play_count(const string_t& clip, double offset, int count) override {
    calls.push_back("count " + clip.str() + " " + number(offset) + " " + std::to_string(count));
    return started(clip);
  }
  void stop() override {
    calls.push_back("stop");
    playing = false;
  }
  bool fine_steps() const override { return fine; }
  void advance(double seconds) override { advances.push_back(seconds); }
  void apply(const sorvane::render::pass_context_t&, const D3DXVECTOR3& position, float sx, float sy, float,
             std::uint32_t colour) override {
    ++applies;
    applied_position = position;
    applied_scale_x = sx;
    applied_scale_y = sy;
    applied_colour = colour;
  }
  void draw(const sorvane::render::pass_context_t&, int, const sorvane::puppet::render_param_t&) override {}

 private:
  bool started(const string_t& clip) {
    playing = clips.count(clip.str()) != 0;
    return playing;
  }
  // %g drops trailing zeros, so an offset of 0.0 reads "0" and 0.5 reads "0.5"; the expected
  // strings in the tests depend on that form.
  static std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
};

// Makes fake figures with the clips the test sets, and remembers them.
class fake_maker_t final : public sorvane::puppet::figure_maker_t {
 public:
  fake_maker_t() { sorvane::puppet::figure_maker().Use(this); }
  ~fake_maker_t() override { sorvane::puppet::figure_maker().Use(nullptr); }
  std::unique_ptr<holder_t> make(int kind, const string_t& name, int form_flag, int model_flag, bool) override {
    made_kinds.push_back(kind);
    made_names.push_back(name.str());
    made_flags.push_back({form_flag, model_flag});
    return make_one();
  }
  // Files an effect under kind 'E' with its id in decimal, 12 becoming "12", so the three made_
  // lists stay the same length whichever way a figure was made.
  std::unique_ptr<holder_t> make_effect(int effect_id, std::int32_t, std::uint32_t, std::uint32_t) override {
    made_kinds.push_back('E');
    made_names.push_back(std::to_string(effect_id));
    made_flags.push_back({0, 0});
    return make_one();
  }
  std::map<std::string, double> clips;
  std::map<std::string, D3DXVECTOR3> locater_points;
  bool fine = false;
  // Not owned: the figure belongs to the holder that make_one returned, so this dangles once that
  // owner is gone.
  fake_figure_t* last = nullptr;
  std::vector<int> made_kinds;
  std::vector<std::string> made_names;
  std::vector<std::pair<int, int>> made_flags;

 private:
  std::unique_ptr<holder_t> make_one() {
    auto figure = std::make_unique<fake_figure_t>();
    figure->clips = clips;
    figure->locater_points = locater_points;
    figure->fine = fine;
    last = figure.get();
    return figure;
  }
};

class puppet_test_t : public data_test::data_test_t {
 protected:
  puppet_test_t() : context(core, render_list) {}

  // Call this before the first puppet: the compiled table is shared while any puppet lives, so a
  // new text takes effect once the last one is gone.
  void document(std::string_view source) { put("btPuppet", vdlc::compile(source)); }
  std::unique_ptr<puppet_t> make(const char* name, int kind = 'S') {
    auto made = std::make_unique<puppet_t>(context, kind, text(name), 1.0f, false, false);
    figure = maker.last;
    return made;
  }
  // One active core sub-step of dt seconds.
  static void step(puppet_t& puppet, double dt) {
    // A default step is not running and moves nothing, so running has to be set along with the
    // times.
    sorvane::advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = true;
    puppet.body().advance(s);
  }
  static void steps(puppet_t& puppet, double dt, int count) {
    for (int i = 0; i < count; ++i) step(puppet, dt);
  }

  fake_maker_t maker;
  fake_figure_t* figure = nullptr;
  sorvane::core::core_t core;
  sorvane::render::container_t render_list;
  // Stays below core and render_list because members are built in declaration order and the
  // constructor hands it both.
  sorvane::Interface::field_context_t context;
};

}  // namespace puppet_test

// The command families of the battle interface: every operation of the interface answers one of
// these driver nodes, which does its work only when a driver starts it. A moment command acts and
// ends in the same call; a sustained command registers itself as an advancer (and as a draw or
// render node when it is one) until its condition holds; the actor-bound forms look their actor up
// when they start and do nothing, or end at once, when it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/scene/advancer.h"
#include "core/scene/driver.h"

namespace gameid {
using UNIT_ID = std::int32_t;
}  // namespace gameid

namespace sorvane::Interface {

class implement_t;
class actor_t;

// A driver node with the implementation it works on (never held alive by the command).
class command_t : public driver::node_t {
 public:
  explicit command_t(implement_t* impl) : impl(impl) {}
  implement_t* impl;
};

// Acts once when started, then ends at once.
class moment_command_t : public command_t {
 public:
  using command_t::command_t;
  void start() final;

 protected:
  virtual void run() = 0;
};

// The moment command of nearly every operation: calls its function (when set) when run.
class callback_t final : public moment_command_t {
 public:
  callback_t(implement_t* impl, std::function<void()> function)
      : moment_command_t(impl), function(std::move(function)) {}
  std::function<void()> function;

 protected:
  void run() override {
    if (function) function();
  }
};

// Registered as an advancer of the core (priority 0), and as a draw or render node when it is one,
// from its start to its end; ends itself from `advance` when its condition holds.
class sustained_command_t : public command_t, public advancer::node_t {
 public:
  explicit sustained_command_t(implement_t* impl) : command_t(impl), advancer::node_t(0) {}
  void start() override;
  void stop() override;
  // Only a registered command is advanced: one that ended stays out even while something holds it.
  bool advance(const advancer::step_t& step) final;
  bool registered() const { return registered_; }

 protected:
  virtual void on_step(const advancer::step_t& step) = 0;
  void register_roles();
  void unregister_roles() { registered_ = false; }

 private:
  bool registered_ = false;
};

// The unit a command concerns.
class has_actor_t {
 public:
  explicit has_actor_t(gameid::UNIT_ID id) : actor_id(id) {}
  virtual ~has_actor_t() = default;
  gameid::UNIT_ID actor_id;
};

// The units a command concerns.
class has_actors_t {
 public:
  explicit has_actors_t(std::vector<gameid::UNIT_ID> ids) : actor_ids(std::move(ids)) {}
  virtual ~has_actors_t() = default;
  std::vector<gameid::UNIT_ID> actor_ids;
};

// Finds its actor when run and acts on it; does nothing when the actor is gone.
class moment_actor_command_t : public moment_command_t, public has_actor_t {
 public:
  moment_actor_command_t(implement_t* impl, gameid::UNIT_ID id) : moment_command_t(impl), has_actor_t(id) {}

 protected:
  void run() final;
  virtual void act(actor_t& actor) = 0;
};

class actor_callback_t final : public moment_actor_command_t {
 public:
  actor_callback_t(implement_t* impl, gameid::UNIT_ID id, std::function<void(actor_t&)> function)
      : moment_actor_command_t(impl, id), function(std::move(function)) {}
  std::function<void(actor_t&)> function;

 protected:
  void act(actor_t& actor) override {
    if (function) function(actor);
  }
};

// Holds its actor weakly from begin to end; ends at once when the actor is missing at the start.
// `end` gets the kept actor, or a fresh lookup when the command never started (null when gone).
class sustained_actor_command_t : public sustained_command_t, public has_actor_t {
 public:
  sustained_actor_command_t(implement_t* impl, gameid::UNIT_ID id) : sustained_command_t(impl), has_actor_t(id) {}
  using driver::node_t::end;
  void start() final;
  void stop() final;
  // The actor while it lives (null when gone).
  std::shared_ptr<actor_t> actor() const { return actor_.lock(); }

  virtual void begin(actor_t&) {}
  virtual void end(actor_t*) {}
  virtual void on_height(actor_t&, float) {}

 protected:
  // The kept actor on a running step; null (the command ended) when it has gone, and null without
  // ending on a step that is not running.
  std::shared_ptr<actor_t> stepping_actor(const advancer::step_t& step);

 private:
  std::weak_ptr<actor_t> actor_;
  bool started_ = false;
};

// The predicates of the actor joins: a running command of the unit (or of one of the units), and
// every pending odd_t, which stands for every actor. A finished node never matches.
struct is_actor_t {
  gameid::UNIT_ID id;
  bool operator()(const driver::node_t& node) const;
};

struct is_actors_t {
  std::vector<gameid::UNIT_ID> ids;  // ascending
  bool operator()(const driver::node_t& node) const;
};

}  // namespace sorvane::Interface

// The per-battle implementation behind the battle interface: the two driver containers every
// command runs in, the head-up display, the actors of the field with the residua of those that
// went, the regard camera's record and the marker bookkeeping. It advances once per sub-step of the
// battle core, after nearly every other advancer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "battle/interface/actor.h"
#include "battle/interface/marker_seen.h"
#include "battle/services/field_context.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "core/scene/driver.h"
#include "core/scene/render.h"

namespace sorvane::core {
class core_t;
class has_3d_t;
class has_adv_t;
}  // namespace sorvane::core

namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::Interface {

class arrow_t;
class cockpit_t;
class interface_t;

class implement_t final : public advancer::node_t {
 public:
  // Makes the implementation with its drivers (primary before secondary) and registers it.
  static std::shared_ptr<implement_t> create(core::core_t& core, core::has_3d_t& layer, core::has_adv_t& scripts,
                                             stratum::stratum_t* floor, interface_t* owner);
  implement_t(core::core_t& core, core::has_3d_t& layer, core::has_adv_t& scripts, stratum::stratum_t* floor,
              interface_t* owner);
  implement_t(const implement_t&) = delete;
  implement_t& operator=(const implement_t&) = delete;
  ~implement_t() override;

  // Per sub-step: the regard camera's follow step.
  bool advance(const advancer::step_t& step) override;
  // Steps the commands running on the two drivers by `seconds` of running time, then drives both,
  // until the drivers are empty; at most play_out_limit steps, so a chain that waits for something
  // outside the drivers (a script, an actor's motion) is left running.
  void play_out(double seconds);
  static constexpr int play_out_limit = 240;

  // The actor of the unit through the two-entry cache (most recently used first); empty for id 0
  // or an absent unit, which leaves the cache as it was.
  std::shared_ptr<actor_t> find_actor(gameid::UNIT_ID id);
  // Makes the actor of a unit placement whose record is in btActor (else, or for unit 0, nothing):
  // it replaces an actor of that unit, counts the revision and becomes the cache's first entry.
  std::shared_ptr<actor_t> add_actor(const std::shared_ptr<actor_init_t>& init);
  // Stores a made actor under its unit: the revision counts, and it becomes the cache's first entry.
  void insert_actor(const std::shared_ptr<actor_t>& actor);
  // The figure vanishes at once, the actor leaves the map and the cache, and the cockpit lets the
  // unit go. Id 0 does nothing.
  void erase_actor(gameid::UNIT_ID id);
  // The actor's position, or NaNs without an actor.
  D3DXVECTOR3 actor_position(gameid::UNIT_ID id);
  void reset_busy();
  // The actor's HUNGRY overlay motion on or off; nothing without the actor.
  void set_hungry(gameid::UNIT_ID id, bool on);
  // Appends every actor's figure parts.
  void gather_figures(std::vector<std::shared_ptr<void>>& out);
  // A figure of the record that is never seen: the smallest scale, far below the field, alpha 0.
  struct hidden_figure_t {
    std::shared_ptr<puppet::puppet_t> figure;
    std::shared_ptr<double> alpha;
  };
  hidden_figure_t hidden_figure(std::int32_t record_id);
  // The record's hidden figure, made once for the rest of the battle (its files stay loaded).
  hidden_figure_t preload_record(std::int32_t record_id);
  // The live actor's informer, else the unit's residuum, else null (also for id 0).
  action_informer_t* find_informer(gameid::UNIT_ID id);
  // One turn step of the residua: each ages by one; those older than 2 go.
  void age_residua();
  // The regard camera (regard_camera.cpp). What the scope overlay asks of it each frame: whether
  // the camera follows its actor freely (an actor is regarded and no hold lives), and the scope
  // target's offset on the screen from the view target ((0, 0) without a target or on it).
  bool regard_free();
  D3DXVECTOR2 scope_target_offset() const;
  // The camera follows the unit's actor from now on (the follow step does the following); a
  // missing actor ends the regard.
  void regard(gameid::UNIT_ID id);
  // The scope overlay centres its hole on the unit's actor; a missing actor changes nothing.
  void set_scope_target(gameid::UNIT_ID id);

  // The markers (marker_refresh.cpp). Every actor's marker decides again whether it shows, in id
  // order; a changed reveal bit of the display flags reveals or clears the whole floor map.
  void refresh_markers();
  // The markers of the set's units count as marked, all others not; the seen set starts empty and
  // is filled again by the markers shown; then the refresh.
  void refresh_field(const std::set<gameid::UNIT_ID>& units);
  // The battle's direction arrow in the layer's render list (held there weakly); empty when it
  // cannot be built.
  std::shared_ptr<arrow_t> make_arrow(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float height);

  core::core_t& core;
  core::has_3d_t& layer;
  core::has_adv_t& scripts;
  stratum::stratum_t* floor;
  // Set when the teardown begins (declared before the drivers, which go first): what the drivers'
  // nodes release then must not push anything on them.
  bool closing = false;
  std::shared_ptr<driver::container_t> primary;
  std::shared_ptr<driver::container_t> secondary;
  // The head-up display, made with the implementation.
  std::shared_ptr<cockpit_t> cockpit;
  std::shared_ptr<residua_t> residua;
  interface_t* owner;
  // The actors' figures: the render list the layer's passes draw, and the field context they are
  // made in.
  render::container_t figures;
  field_context_t field;
  // The draw node of the core that draws the figures' render list.
  std::shared_ptr<draw::node_t> figure_layer;

  // The units whose markers were seen, with their saved form.
  seen_markers_t seen_markers;
  // The markers' display flags (bit 0: the whole floor map revealed; bits 1 to 6: unmarked markers
  // shown by kind).
  std::int32_t marker_mask = 0;

  std::map<gameid::UNIT_ID, std::shared_ptr<actor_t>> actors;
  std::int32_t actors_revision = 0;
  struct cache_entry_t {
    gameid::UNIT_ID id = 0;
    std::weak_ptr<actor_t> actor;
  };
  std::array<cache_entry_t, 2> actor_cache;

  // The regard camera: the kept actor the scope overlay measures, whether the camera was on the
  // regarded actor when measured (0 not yet, 1 on it, -1 not), the lead offset along the actor's
  // latest move, the actor's position when it was last computed, the followed actor and the
  // holds that keep the camera on it.
  std::weak_ptr<actor_t> scope_target;
  std::int32_t regard_mode = 0;
  std::uint8_t leading = 0;
  D3DXVECTOR3 lead{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 last_position{0.0f, 0.0f, 0.0f};
  std::weak_ptr<actor_t> regarded;
  std::vector<std::weak_ptr<void>> regard_holds;

  // Figures loaded in advance, by actor record id.
  std::unique_ptr<std::map<std::int32_t, hidden_figure_t>> preloads;
  // The reveal bit of the display flags last applied to the floor map.
  std::uint8_t marker_shown = 0;
  // Which camera components were last given: the three of the follow vector, the two of the
  // perspective.
  std::array<std::uint8_t, 3> camera_given{};
  std::array<std::uint8_t, 2> perspective_given{};

 private:
  // The follow step of the regard camera, once per sub-step while an actor is regarded.
  void follow_regard();
};

}  // namespace sorvane::Interface

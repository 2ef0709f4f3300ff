// A unit's actor on the battle field: the figure (puppet) made from its btActor record, standing on
// its cell (the centre of its footprint), facing its direction, with its scale, alpha, fades, auras,
// status icons, hunger overlay and marker. The interface keeps it in its actors map; commands hold
// it only weakly. When it goes it leaves a residuum of its informer in the interface's map.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/interface/actor_informer.h"
#include "battle/interface/actor_init.h"
#include "battle/interface/actor_parts.h"
#include "battle/interface/fade_request.h"
#include "battle/puppet/puppet.h"
#include "core/basic_string.h"
#include "core/pre_shared.h"
#include "core/scene/suicider.h"
#include "platform/d3dx9_math.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class implement_t;

class actor_t final : public pre_shared::enable_pre_shared_from_this<actor_t>, public action_informer_t {
 public:
  class hug_t;
  class fader_t;
  class floating_t;
  using passive_ptr = std::shared_ptr<puppet::implement_t::passive_t>;

  static constexpr float cell_size = 5.0f;
  static constexpr float fade_rate = 2.0f;
  static constexpr float figure_angle = 0.01f;

  // Made through pre_shared::make_shared.
  actor_t(const unit_actor_init_t& init, const placement_context_t& context);
  actor_t(const actor_t&) = delete;
  actor_t& operator=(const actor_t&) = delete;
  ~actor_t();

  // The figure of a record: an effect figure for kind 'E', else a figure of the record's kind in
  // its folder. `a` 0 builds a model figure; `b` 0 leaves the figure unregistered.
  static std::shared_ptr<puppet::puppet_t> build_figure(const data::actor_record_t& record, std::uint8_t a,
                                                        std::uint8_t b, Interface::field_context_t& context,
                                                        float scale);

  // action_informer_t
  data::actor_record_t record() const override { return record_; }
  D3DXVECTOR3 position() const override { return position_; }
  D3DXVECTOR3 base_position() const override { return base_position_; }
  D3DXVECTOR2 extent() const override;
  float eye_offset() const override;

  void set_base_position(const D3DXVECTOR3& p);
  void refresh_position();
  bool is_carried() const;
  void set_aura(core::core_t& core, aura_spec_t aura, bool on);
  void apply_status(const std::vector<std::int32_t>& conditions, const std::vector<aura_spec_t>& auras);
  void set_hungry(bool on);
  void set_floating(core::core_t& core, bool on);
  void change_record(float scale, std::int32_t record_id, std::int32_t marker_kind);
  void scale(float size, double seconds);
  void time_alpha(double alpha, double duration, double fade_in, double fade_out);
  std::shared_ptr<float> add_scale_source(float factor);
  void update_scale();
  std::shared_ptr<double> alpha_source(double initial);
  void ignite(bool on, bool at_once);

  // The footer (made anew when missing or made for another marker kind): a plain text in place of
  // the HP gauge; the HP gauge (nothing for an object's record); the text for an object's record,
  // else the gauge.
  footer_t& own_footer();
  void set_footer_text(const basic_string_t<char>& text);
  void set_footer_hp(double hp, double max, int variant);
  void set_footer_hp_or_text(const basic_string_t<char>& text, double hp, double max, int variant);

  // Queues a request that shows (or hides) the figure while its watched object lives; an expired
  // object queues nothing. The fader is made on the first request.
  void show(const fade_request_t& request);
  void hide(const fade_request_t& request);

  // Carrying (the carried actor's side): starts, ends or renews the relation with the carrier.
  void begin_hug(actor_t& carrier, bool at_once);
  void end_hug();
  void rehug(actor_t& carrier);

  puppet::puppet_t& figure() const { return *puppet; }
  gameid::UNIT_ID id() const { return unit; }
  D3DXVECTOR3 footprint_offset() const { return offset; }
  float facing_angle() const { return facing; }
  std::int32_t current_record_id() const { return record_id; }

  std::shared_ptr<puppet::puppet_t> puppet;
  std::uint8_t figure_flag;
  double shadow_level;
  std::weak_ptr<residua_t> residua;
  D3DXVECTOR3 base_position_{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 offset;
  D3DXVECTOR3 position_;
  float turn_offset = 0.0f;
  float tilt = 0.0f;
  float facing = 0.0f;
  std::shared_ptr<suicider::node_t> fade_node;
  std::shared_ptr<double> fade_value;
  std::uint8_t can_fade_out;
  passive_ptr hunger;
  std::vector<std::shared_ptr<void>> held;
  std::shared_ptr<conditions_t> conditions;
  std::shared_ptr<footer_t> footer;
  std::array<std::shared_ptr<base_aura_t>, 8> auras;
  std::map<int, float> aura_values;
  float aura_parameter;
  std::shared_ptr<floating_t> floating;
  std::int32_t record_id;
  data::actor_record_t record_;
  std::weak_ptr<hug_t> hug;
  float base_scale;
  float scale_parameter;
  float scale_factor = 1.0f;
  float scale_ratio = 1.0f;
  std::vector<std::weak_ptr<float>> scale_sources;
  implement_t* owner;
  gameid::UNIT_ID unit;
  std::int32_t size;
  marker_t marker;
  std::vector<std::shared_ptr<void>> start_motions;
  std::vector<std::weak_ptr<void>> moves;
  double busy = 0.0;
  std::vector<std::shared_ptr<void>> hold_motions;
  std::shared_ptr<fader_t> fader;

 private:
  // The figure's first frame: its holder advanced by 0 s and the puppet's refresh.
  static void first_frame(puppet::puppet_t& figure);
  // Starts the record's start motion, looping, on the figure: for a record whose look is picked by
  // that motion (a floor item, a trap) a figure without it shows only its shadow. The motion of a
  // figure the actor had before is let go first; the other start motions (attachments, the erased
  // actor's alpha) stay.
  void play_start_motion();
  core::core_t& core() const;

  // The record's start motion among `start_motions`, on the current figure.
  std::weak_ptr<void> record_motion_;
};

// The figure's width at its scale; 5 when the record's width is NaN or the actor is gone.
float figure_width(const std::shared_ptr<actor_t>& actor);

}  // namespace sorvane::Interface

/*
 * Gives the battle an interface, a 3D layer and a script scope that do no work. Calls on the
 * interface are split between two notices, one for the interface and one for the actors, and most
 * of them return a node that has already ended, so that there is nothing to wait for. The makers
 * at the end pass their own notices to these objects by reference, so a maker must outlive what it
 * has made.
 */
#include "battle/services/null_services.h"

#include <limits>

namespace sorvane::battle {

// Makes a new node on each call: callers push further nodes behind the one they get, and a shared
// node would tie unrelated chains together.
Interface::node_ptr ended_node() {
  auto node = std::make_shared<driver::node_t>();
  node->end();
  return node;
}

namespace {

// Most node answers come from the two private helpers. Which of them a method calls decides only
// which notice is used, since both return an ended node.
class null_interface_t final : public Interface::interface_t {
 public:
  null_interface_t(AbsentPartNotice& interface_notice, AbsentPartNotice& actors_notice)
      : interface_(interface_notice), actors_(actors_notice) {}

  Interface::node_ptr wait_time(double) override { return interface_node(); }
  Interface::node_ptr join_primary() override { return interface_node(); }
  Interface::node_ptr log(const std::string&) override { return interface_node(); }
  Interface::node_ptr play_se(const std::string&, double) override { return interface_node(); }
  Interface::node_ptr show_miasma(int, bool) override { return interface_node(); }
  Interface::node_ptr change_pc_hp(double, double, int) override { return interface_node(); }
  Interface::node_ptr change_valet_hp(std::int32_t, double, double, int) override { return interface_node(); }
  Interface::node_ptr change_mp(int, int) override { return interface_node(); }
  Interface::node_ptr change_tp(std::int32_t, int, int) override { return interface_node(); }
  Interface::node_ptr marker(const std::set<std::int32_t>&) override { return interface_node(); }
  Interface::node_ptr mp_flash(int) override { return interface_node(); }
  Interface::node_ptr change_dp(int, bool) override { return interface_node(); }
  Interface::node_ptr set_marker_mode(std::int32_t) override { return interface_node(); }
  Interface::node_ptr add_pc_gauge(const Interface::pc_gauge_t&) override { return interface_node(); }
  Interface::node_ptr add_valet_cockpit(const Interface::valet_cockpit_t&) override { return interface_node(); }
  Interface::node_ptr update_valet(bool) override { return interface_node(); }
  Interface::node_ptr update_valet_map(std::int32_t) override { return interface_node(); }

  Interface::node_ptr keep_actor(std::int32_t) override { return actors_node(); }
  Interface::node_ptr erase_actor(std::int32_t) override { return actors_node(); }
  Interface::node_ptr update_marker() override { return actors_node(); }
  void attach_to_actor(std::int32_t, std::shared_ptr<void>) override { actors_.Note(); }
  // With no actors there is no fade to wait for; true would hold up for good a caller that waits
  // until the fade is over.
  bool is_fading(std::int32_t) override { return actors_.Answer(false); }
  // The vector is left as it came, so figures the caller has already gathered stay in it.
  void gather_figures(std::vector<std::shared_ptr<void>>&) override { actors_.Note(); }

  // No queues: a node pushed behind an absent driver is not started.
  std::shared_ptr<driver::has_push_t> primary_driver() override { return interface_.Answer(nullptr); }
  std::shared_ptr<driver::has_push_t> secondary_driver() override { return interface_.Answer(nullptr); }
  // Unlike secondary_driver, this gives a real node, so orders chained behind the join still have
  // something to be pushed onto.
  Interface::node_ptr join_secondary() override { return interface_node(); }
  // Null, not an ended node, says that no actor was made. new_unit_actor tests for it, returns a
  // zero wait instead and leaves out the condition, footer and visibility orders that it would
  // have linked to the actor.
  Interface::node_ptr add_actor(const Interface::unit_actor_description_t&) override {
    return actors_.Answer(Interface::node_ptr());
  }
  // Null for the same reason as in add_actor; new_lower_actor makes the same test.
  Interface::node_ptr add_lower_actor(const Interface::lower_actor_description_t&) override {
    return actors_.Answer(Interface::node_ptr());
  }
  void preload_record(std::int32_t) override { actors_.Note(); }
  Interface::node_ptr hide_actor(std::int32_t, std::weak_ptr<void>, int, double, int) override { return actors_node(); }
  Interface::node_ptr show_actor(std::int32_t, std::weak_ptr<void>, int, double, int) override { return actors_node(); }
  Interface::node_ptr push_watcher(std::int32_t, std::shared_ptr<void>) override { return actors_node(); }
  // push_watcher keeps no watcher, so a wait for one has to be over at once.
  Interface::node_ptr wait_watch(std::weak_ptr<void>) override { return actors_node(); }
  Interface::node_ptr odd(std::weak_ptr<void>) override { return actors_node(); }
  Interface::node_ptr pc_portrait(std::int32_t) override { return interface_node(); }
  Interface::node_ptr speak(std::int32_t) override { return actors_node(); }
  Interface::node_ptr touch_actor(std::int32_t, std::int32_t) override { return actors_node(); }
  Interface::node_ptr end_hug(std::int32_t) override { return actors_node(); }
  Interface::node_ptr refresh_valets(std::int32_t, std::int32_t, int) override { return interface_node(); }
  Interface::node_ptr actor_condition(std::int32_t, const std::vector<std::int32_t>&,
                                      const std::vector<std::pair<std::int32_t, float>>&) override {
    return actors_node();
  }
  Interface::node_ptr change_aura(std::int32_t, std::pair<std::int32_t, float>, bool) override { return actors_node(); }
  Interface::node_ptr footer_hp_set(std::int32_t, const std::string&, int, double, double) override {
    return actors_node();
  }
  Interface::node_ptr footer(std::int32_t, const std::string&) override { return actors_node(); }
  Interface::node_ptr ignite_actor(std::int32_t, bool, int) override { return actors_node(); }
  // The vector comes by value, so the tokens that visibility_pass moves into it are released when
  // the call is over, not when a chain reaches the order.
  Interface::node_ptr discard_objects(std::vector<std::shared_ptr<void>>) override { return actors_node(); }

  // The joins name actors but use the interface's notice, since it is the queues that are absent
  // here.
  Interface::node_ptr join_actor_primary(std::int32_t) override { return interface_node(); }
  Interface::node_ptr join_actor_secondary(std::int32_t) override { return interface_node(); }
  Interface::node_ptr join_actors_primary(const std::vector<std::int32_t>&) override { return interface_node(); }
  Interface::node_ptr join_actors_secondary(const std::vector<std::int32_t>&) override { return interface_node(); }
  Interface::node_ptr join_pair_primary(std::int32_t, std::int32_t) override { return interface_node(); }
  Interface::node_ptr join_pair_secondary(std::int32_t, std::int32_t) override { return interface_node(); }
  Interface::node_ptr join_unit_records_primary(std::int32_t, std::int32_t, const std::vector<std::int32_t>&) override {
    return interface_node();
  }
  Interface::node_ptr join_unit_records_secondary(std::int32_t, std::int32_t,
                                                  const std::vector<std::int32_t>&) override {
    return interface_node();
  }
  // Nothing runs here, so the reference goes at once.
  Interface::node_ptr discard(std::shared_ptr<void>) override { return interface_node(); }
  // Takes its argument by const reference, so the caller's own hold on the object remains, whereas
  // discard drops the reference it was given.
  Interface::node_ptr discard_shared(const std::shared_ptr<void>&) override { return interface_node(); }
  Interface::node_ptr end_regard() override { return interface_node(); }
  Interface::node_ptr camera_point_default(const stratum::cell_rect_t&) override { return interface_node(); }
  Interface::node_ptr warp(std::int32_t, const std::shared_ptr<Interface::warp_t>& description,
                           const std::shared_ptr<void>&) override {
    // Without a description there is no warp to ask of the actors, so a dummy node is returned and
    // no notice is made.
    if (!description) return std::make_shared<driver::dummy_t>();
    return actors_node();
  }

 private:
  Interface::node_ptr interface_node() {
    interface_.Note();
    return ended_node();
  }
  Interface::node_ptr actors_node() {
    actors_.Note();
    return ended_node();
  }

  AbsentPartNotice& interface_;
  AbsentPartNotice& actors_;
};

// Each override makes a notice, and those with a result return a neutral value. The radar textures
// and the floor device are not overridden, so the null pointers of layer_3d_t stand.
class null_layer_3d_t final : public layer_3d_t {
 public:
  explicit null_layer_3d_t(AbsentPartNotice& notice) : notice_(notice) {}
  float camera_time() const override { return notice_.Answer(0.0f); }
  float default_light_distance() const override { return notice_.Answer(0.0f); }
  bool set_light(int, const D3DLIGHT9&) override { return notice_.Answer(false); }
  void clear_light(int) override { notice_.Note(); }
  bool light_in_use(int) const override { return notice_.Answer(false); }
  void step_field(double) override { notice_.Note(); }
  // The callback is neither kept nor called, so work placed in it does not happen.
  void load_model(std::function<void()>) override { notice_.Note(); }
  // Nothing is drawn, so no ground lies under the pointer.
  D3DXVECTOR3 pick_ground(const POINT&) const override {
    notice_.Note();
    // NaN fails ordered comparisons, so a test such as x >= 0 does not hold for this point, while
    // 0, 0, 0 could pass for a real place on the ground.
    const float none = std::numeric_limits<float>::quiet_NaN();
    return {none, none, none};
  }
  void set_parameter_records(const std::array<float, 6>&, const std::array<float, 4>&) override { notice_.Note(); }
  void collect_models(std::vector<std::shared_ptr<void>>&) override { notice_.Note(); }

 private:
  AbsentPartNotice& notice_;
};

class null_scope_t final : public script_scope_t {
 public:
  explicit null_scope_t(AbsentPartNotice& notice) : notice_(notice) {}
  // Requests stay in the queue: unlike lua_scope_t, this method does not pop them.
  bool run_next_queued_script() override { return notice_.Answer(false); }
  // False without a notice: run_next_queued_script starts nothing here, so no label can be
  // running.
  bool label_running() override { return false; }

 private:
  AbsentPartNotice& notice_;
};

}  // namespace

// The three arguments are not used; the object works from the maker's two notices alone.
std::unique_ptr<Interface::interface_t> null_interface_maker_t::create(core::has_3d_t&, core::has_adv_t&,
                                                                       stratum::stratum_t&) {
  return std::make_unique<null_interface_t>(interface_notice, actors_notice);
}

std::unique_ptr<layer_3d_t> null_scene_parts_maker_t::make_layer_3d() {
  return std::make_unique<null_layer_3d_t>(layer_notice);
}

std::unique_ptr<script_scope_t> null_scene_parts_maker_t::open_scope() {
  return std::make_unique<null_scope_t>(scope_notice);
}

}  // namespace sorvane::battle

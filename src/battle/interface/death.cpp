#include "battle/interface/death.h"

#include "battle/interface/actor.h"
#include "battle/interface/implement.h"
#include "core/scene/core.h"

namespace sorvane::Interface {

namespace {

// The alpha a death at once starts from: the smallest positive double, gone at the next step.
constexpr double at_once_alpha = 2.2250738585072014e-308;
// Alpha lost per second: a fade of half a second from 1.0.
constexpr double fade_rate = 2.0;

class death_t final : public sustained_actor_command_t {
 public:
  death_t(implement_t* impl, gameid::UNIT_ID unit, bool at_once)
      : sustained_actor_command_t(impl, unit), at_once_(at_once) {}

  void begin(actor_t& actor) override {
    factor_ = actor.alpha_source(1.0);
    if (at_once_) *factor_ = at_once_alpha;
  }

 protected:
  void on_step(const advancer::step_t& step) override {
    if (!step.running) return;
    if (!factor_) {
      end();
      return;
    }
    *factor_ -= fade_rate * step.dt;
    if (*factor_ > 0.0) return;
    // Only the actor this command faded goes: a new actor of the unit stays.
    const std::shared_ptr<actor_t> faded = actor();
    if (faded && impl->find_actor(actor_id) == faded) impl->erase_actor(actor_id);
    impl->core.kept_objects().push_back(std::move(factor_));
    end();
  }

 private:
  bool at_once_;
  std::shared_ptr<double> factor_;
};

}  // namespace

std::shared_ptr<driver::node_t> make_dead(implement_t& impl, gameid::UNIT_ID unit, bool at_once) {
  return std::make_shared<death_t>(&impl, unit, at_once);
}

}  // namespace sorvane::Interface

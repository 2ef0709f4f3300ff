/*
 * Builds the implement of a figure or an effect and enters it for advancing and drawing unless
 * told not to. The implement receives this puppet's address during construction, and body_ is read
 * from shared_, so shared_ must stay declared before it.
 */
#include "battle/puppet/puppet.h"

#include "battle/services/field_context.h"

namespace sorvane::puppet {

puppet_t::puppet_t(Interface::field_context_t& context, int kind, const string_t& name, float base_scale, bool model,
                   bool skip_registration)
    : shared_(implement_t::create(this, &context, kind, name, base_scale, model)), body_(shared_.get()) {
  join(context, skip_registration);
}

puppet_t::puppet_t(Interface::field_context_t& context, int effect_id, std::int32_t word, float base_scale,
                   std::uint32_t param, std::uint32_t param2, bool skip_registration)
    : shared_(implement_t::create_effect(this, &context, effect_id, word, base_scale, param, param2)),
      body_(shared_.get()) {
  join(context, skip_registration);
}

void puppet_t::join(Interface::field_context_t& context, bool skip_registration) {
  // A puppet that skips this is neither advanced nor drawn through these two lists.
  if (skip_registration) return;
  context.core().advancers().push_derived(shared_);
  context.render_list().push_derived(shared_);
}

}  // namespace sorvane::puppet

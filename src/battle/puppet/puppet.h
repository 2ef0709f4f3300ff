// The handle of one battle figure, held by its actor: every operation forwards to the implement,
// which the battle core advances and the 3D layer draws (each holding it weakly).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/puppet/implement.h"

namespace sorvane::puppet {

class puppet_t {
 public:
  // A figure puppet; unless skip_registration is set it joins the core's advancers and the
  // context's render list.
  puppet_t(Interface::field_context_t& context, int kind, const string_t& name, float base_scale, bool model,
           bool skip_registration);
  // An effect puppet of the effect id with the command's int word and its two parameter words.
  puppet_t(Interface::field_context_t& context, int effect_id, std::int32_t word, float base_scale, std::uint32_t param,
           std::uint32_t param2, bool skip_registration);
  puppet_t(const puppet_t&) = delete;
  puppet_t& operator=(const puppet_t&) = delete;

  std::shared_ptr<implement_t::passive_t> play(const string_t& name, std::int32_t track, bool loop) {
    return body_->play(name, nullptr, track, loop);
  }
  double length(const string_t& name) { return body_->length(name); }
  std::shared_ptr<double> add_alpha(double factor) { return body_->add_alpha(factor); }
  std::vector<std::shared_ptr<implement_t::colour_source_t>> colour_sources() const { return body_->colour_sources(); }
  std::vector<std::shared_ptr<double>> brightness_sources() const { return body_->brightness_sources(); }
  std::vector<std::shared_ptr<double>> alpha_sources() const { return body_->alpha_sources(); }
  std::shared_ptr<float> push_toward_eye(float amount) { return body_->push_toward_eye(amount); }

  implement_t& body() const { return *body_; }
  const std::shared_ptr<implement_t>& shared_body() const { return shared_; }

 private:
  void join(Interface::field_context_t& context, bool skip_registration);

  std::shared_ptr<implement_t> shared_;
  implement_t* body_;
};

}  // namespace sorvane::puppet

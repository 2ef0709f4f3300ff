// The effect figure: a puppet shown by a persistent effect object made from an effect id. The
// object follows the puppet's position and scale and lives only while the puppet is visible; a
// hidden puppet releases it and makes it again from the same id when it shows.
#pragma once

#include "battle/puppet/holder.h"
#include "effect/effect_command.h"

class CEffect;

namespace sorvane::puppet {

class effect_t final : public holder_t {
 public:
  effect_t(int effect_id, std::int32_t word, std::uint32_t param, std::uint32_t param2);
  ~effect_t() override;

  void gather(std::vector<std::shared_ptr<void>>&) override {}
  void invalidate() override {}
  bool flag() const override { return false; }
  void set_flag(bool) override {}
  std::unique_ptr<locater_t> locater(const std::shared_ptr<implement_t>& owner, const string_t& name) override;
  double directed_length(const string_t&) override { return 0.0; }
  double length(const string_t&) override { return 0.0; }
  bool play(const string_t&, bool) override { return false; }
  bool play_from(const string_t&, double) override { return false; }
  bool play_count(const string_t&, double, int) override { return false; }
  void stop() override {}
  bool fine_steps() const override { return false; }
  void advance(double) override {}
  void apply(const render::pass_context_t& context, const D3DXVECTOR3& position, float scale_x, float scale_y,
             float angle, std::uint32_t colour) override;
  void draw(const render::pass_context_t&, int, const render_param_t&) override {}

  CEffect* object() const { return object_; }

 private:
  void release();

  EffectCommand command_;
  int id_;
  int reserve_;  // the id waiting to be made into an object; 0 when none
  CEffect* object_ = nullptr;
};

}  // namespace sorvane::puppet

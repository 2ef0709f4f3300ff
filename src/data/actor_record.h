// The btActor record: how a battle unit's figure is made (kind, folder number, model folder, start
// motion), scaled, lifted and shadowed, its extent and its flags. The names are read up to their
// field's end, so that a name filling its field without a terminating zero stays inside the record.
#pragma once

#include <cstdint>
#include <string>

#include "data/record_layouts.h"
#include "data/record_view.h"

namespace sorvane::data {

class actor_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = actor_fields;
  static constexpr std::size_t size = 96;

  // Flags of the record.
  static constexpr std::uint8_t aura1_at_birth = 0x01;
  static constexpr std::uint8_t run_preroll = 0x02;
  static constexpr std::uint8_t floating = 0x04;
  static constexpr std::uint8_t free_turn = 0x08;
  static constexpr std::uint8_t object = 0x10;
  static constexpr std::uint8_t aura3_at_birth = 0x20;
  static constexpr std::uint8_t aura4_at_birth = 0x40;

  std::int32_t kind() const { return at<std::int32_t>(field_offset(fields, "kind")); }
  std::int32_t number() const { return at<std::int32_t>(field_offset(fields, "number")); }
  std::string name() const { return text(field_offset(fields, "name"), 24); }
  std::string start_motion() const { return text(field_offset(fields, "start_motion"), 12); }
  float side() const { return at<float>(field_offset(fields, "side")); }
  std::uint32_t effect_extra() const { return at<std::uint32_t>(field_offset(fields, "effect_extra")); }
  float scale() const { return at<float>(field_offset(fields, "scale")); }
  float shadow_size() const { return at<float>(field_offset(fields, "shadow_size")); }
  float lift() const { return at<float>(field_offset(fields, "lift")); }
  float depth() const { return at<float>(field_offset(fields, "depth")); }
  float eye_offset() const { return at<float>(field_offset(fields, "eye_offset")); }
  float width() const { return at<float>(field_offset(fields, "width")); }
  float height() const { return at<float>(field_offset(fields, "height")); }
  float offset_x() const { return at<float>(field_offset(fields, "offset_x")); }
  float offset_y() const { return at<float>(field_offset(fields, "offset_y")); }
  std::uint8_t flags() const { return at<std::uint8_t>(field_offset(fields, "flags")); }
  bool has(std::uint8_t flag) const { return (flags() & flag) != 0; }

 private:
  // The characters up to the first zero, or the whole field when it has none.
  std::string text(std::size_t offset, std::size_t width) const;
};

// The btActor record of exactly that id (loading the table first), or a null view.
actor_record_t actor_record(std::int32_t id);

}  // namespace sorvane::data

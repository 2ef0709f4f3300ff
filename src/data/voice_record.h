// The btVoice record: the file of a battle voice line, found by its key (the character's low 16
// bits, the variant in bits 16 to 23 and the voice kind in the top byte).
#pragma once

#include <cstdint>
#include <string>

#include "data/record_layouts.h"
#include "data/record_view.h"

namespace sorvane::data {

class voice_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = voice_fields;
  static constexpr std::size_t size = 44;
  static constexpr std::size_t name_size = 40;

  // The file name, up to its first zero or the field's end.
  std::string name() const;
};

// The key of a voice line.
constexpr std::int32_t voice_key(std::int32_t character, std::uint8_t variant, std::int32_t kind) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(character) & 0xFFFFu) |
                                   (static_cast<std::uint32_t>(variant) << 16) |
                                   (static_cast<std::uint32_t>(kind) << 24));
}

// The btVoice record of exactly that key (loading the table first), or a null view.
voice_record_t find_voice_record(std::int32_t key);

}  // namespace sorvane::data

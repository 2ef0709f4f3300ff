/*
 * Turns a table entry's type number into a newly built part and holds the helpers that parts
 * share. make_part calls new_part, which hands the argument cursor to the chosen constructor. The
 * helpers turn an entry's flags into a choice of units and give a unit's centre and size.
 */
#include "battle/act/motion_parts.h"

#include "battle/act/part_places.h"

namespace sorvane::battle::act {
namespace {

template <class Part>
std::shared_ptr<part_t> made(part_args_t& args) {
  return std::make_shared<Part>(args);
}

}  // namespace

std::shared_ptr<part_t> new_part(int type, part_args_t& args) {
  switch (type) {
    case 1:
      return made<step_t>(args);
    case 2:
      return made<damage_t>(args);
    case 3:
      return made<se_t>(args);
    case 4:
      return made<hitmark_t>(args);
    case 5:
      return made<effect_t>(args);
    case 9:
      return made<shake_t>(args);
    case 12:
      return made<warp_t>(args);
    case 14:
      return made<user_move_t>(args);
    case 15:
      return made<voice_t>(args);
    case 16:
      return made<blow_t>(args);
    case 17:
      return made<singly_t>(args);
    case 18:
      return made<alpha_t>(args);
    case 19:
      return made<valets_flash_t>(args);
    case 20:
      return made<recipro_t>(args);
    case 21:
      return made<scale_t>(args);
    case 22:
      return made<end_regard_t>(args);
    // Numbers in the gaps, such as 6 to 8, end here, and make_part then adds nothing to its list.
    default:
      return nullptr;
  }
}

unit_choice_t unit_choice_t::all_unless_given(std::uint32_t flags) {
  // 0x410000 chooses targets of both hit levels but not the user; 0x10000 alone sets none of the
  // three and so gets the default of all.
  unit_choice_t choice{(flags & 0x200000) != 0, (flags & 0x400000) != 0, (flags & 0x410000) == 0x410000};
  if (!choice.on_user && !choice.on_missed && !choice.on_hit) choice = {true, true, true};
  return choice;
}

horizontal_t<float> cached_centre(pre_unit_t& record) {
  centre_cache_t& cache = record.centre_cache;
  // The centre is taken from cells_before once; later changes to those cells do not show while
  // computed stays set.
  if (!cache.computed) {
    const horizontal_t<float> centre = stratum::center_of(record.cells_before);
    cache.x = centre.x;
    cache.y = centre.y;
    cache.computed = true;
  }
  return {cache.x, cache.y};
}

std::int32_t unit_size(const detail::pre_unit_t& record) {
  return record.record ? record.record.at<std::int32_t>(16) : 1;
}

}  // namespace sorvane::battle::act

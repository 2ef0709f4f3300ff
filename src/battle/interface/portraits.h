// The portraits of the HP drawers: the picture "battle\chNNN" of an actor's btActor record, and for
// a resting valet its "m" variant when that picture exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3dx9_math.h"

namespace sorvane::widget {
class image_box_t;
}

namespace sorvane::Interface {

// The portrait at the position with the opacity; empty when the actor has no btActor record.
std::shared_ptr<widget::image_box_t> make_portrait(std::int32_t actor, double alpha, const D3DXVECTOR2& position);
// A valet's portrait at (0, 0): with the suffix "m" while resting, when that picture exists.
std::shared_ptr<widget::image_box_t> make_valet_portrait(std::int32_t actor, bool resting);

// An image box of a whole picture file, placed from its top-left corner: the toolkit's defaults for
// an image record made for a file.
std::shared_ptr<widget::image_box_t> make_file_image_box(const std::string& file, double alpha,
                                                         const D3DXVECTOR2& position);

}  // namespace sorvane::Interface

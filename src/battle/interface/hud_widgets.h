// The widget makers the head-up display's drawers share: image boxes and gauges by btImage id or
// by a copy of a record with a moved right edge, number texts of a glyph set, and groups that
// carry their own opacity.
#pragma once

#include <cstdint>
#include <memory>

#include "core/scene/draw.h"
#include "data/image_records.h"
#include "platform/d3dx9_math.h"
#include "widget/image/image_box.h"
#include "widget/text/image_text.h"

namespace sorvane::Interface {

std::shared_ptr<widget::image_box_t> hud_image(std::int32_t image_id, const D3DXVECTOR2& position, double alpha);
std::shared_ptr<widget::image_gauge_t> hud_gauge(std::int32_t image_id, const D3DXVECTOR2& position, double alpha);
// A number of the glyph set, aligned (horizontal, 1).
std::shared_ptr<widget::image_text_t> hud_number(std::int32_t glyph_set, const D3DXVECTOR2& position, double alpha,
                                                 std::int32_t horizontal);
std::shared_ptr<draw::has_children_t> hud_group(double opacity);

// The width of a record's source rectangle (right minus left); 0 without a record or for an
// undefined width.
float record_width(data::image_record_t record);
// A box or gauge of the record whose right edge is moved to left + length.
std::shared_ptr<widget::image_box_t> cut_image(data::image_record_t record, float length, const D3DXVECTOR2& position);
std::shared_ptr<widget::image_gauge_t> cut_gauge(data::image_record_t record, float length,
                                                 const D3DXVECTOR2& position);

// Shows an int on a number text (a negative value shows as 0).
void show_number(widget::image_text_t& text, std::int32_t value);

}  // namespace sorvane::Interface

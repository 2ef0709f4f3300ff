// The slot cells of the save and load screen: what each cell shows, read once per slot from the
// slot table and the slot's thumbnail, and where its lines sit.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "device/font/d3d_font.h"
#include "menu2/appearance/frame_images.h"
#include "save/save_image.h"
#include "save/slot_table.h"
#include "saveload/save_load_screen.h"
#include "saveload/save_thumbnails.h"
#include "system/system_services.h"

using namespace saveload;

namespace {

constexpr D3DCOLOR kWhite = 0xffffffff, kGrey = 0xff808080;

float TextWidth(const D3DFont* font, const std::string& text) {
  return font ? font->MeasureString(text).x : static_cast<float>(text.size());
}
float TextHeight(const D3DFont* font, const std::string& text) {
  return font ? font->MeasureString(text.empty() ? std::string("0") : text).y : 0.0f;
}

}  // namespace

void save_load_menu2_t::BuildSlotCell(slot_record_t& record, menu2::CMenu2& page, int slot, short mark) {
  const save_header_t& header = SlotRecord(slot);
  const bool valid = IsSlotInRange(slot) && header.valid;
  // A record kept from an earlier build (a change of mode, not of the saves) keeps its picture and
  // comment, so the slot's thumbnail file is read again only after the records are cleared.
  const bool reread = !(record.valid && record.slot == slot && valid);
  slot_record_t earlier = std::move(record);
  record = slot_record_t{};
  record.valid = valid;
  record.slot = slot;
  record.mark = mark;
  bool blank = false;
  if (valid) {
    if (reread) {
      std::string comment;
      D3DTexture* made = nullptr;
      bool point = false;
      if (ReadSlotThumbnail(slot, &made, &point, &comment) == 0 && made) {
        record.thumbnail = menu2::texture_ptr(made, [](D3DTexture* t) { t->Release(); });
        record.point = point;
      }
      record.lines[2].text = CutToWidth(comment, static_cast<float>(layout_.comment_width),
                                        [this](const std::string& t) { return TextWidth(line_fonts_[2].get(), t); });
    } else {
      record.thumbnail = std::move(earlier.thumbnail);
      record.point = earlier.point;
      record.lines[2].text = std::move(earlier.lines[2].text);
    }
    record.lines[3].text = GameText(FormatSlotTime(header.time).c_str());
    record.selectable =
        mode_ == kModeNormal ? IsSlotSelectable(slot, true) : IsSlotSelectableInMode(kind_, mode_, slot, true);
    record.lines[1].text = HeaderText(header.header.title);
  } else if (IsSlotInRange(slot)) {
    record.selectable =
        mode_ == kModeNormal ? IsSlotSelectable(slot, false) : IsSlotSelectableInMode(kind_, mode_, slot, false);
    // A file that cannot be read is shown as damaged, not as an empty slot: it is still there.
    record.lines[1].text = header.damaged ? std::string(kDamagedSaveTitle) : GameText("データ無し");
  } else {
    blank = true;
  }
  if (!blank) {
    if (mark == 4) record.mark_image = quick_image_;
    if (mark == 5) record.mark_image = new_image_;
    char number[16];
    std::snprintf(number, sizeof number, "%03d", slot + 1);
    record.lines[0].text = number;
    if (!record.mark_image && (mark == 4 || mark == 5)) record.lines[4].text = mark == 4 ? "Quick" : "New";
    if (!record.thumbnail) {
      if (!empty_image_tried_) {
        empty_image_ = menu2::GetTexture("thumbnail_empty");
        empty_image_tried_ = true;
      }
      record.thumbnail = empty_image_;
      record.point = false;
    }
    PlaceLines(record);
  }
  const int flags = record.selectable ? 0 : menu2::kItemDecideNoCell;
  page.Items().push_back(menu2::CMenu2Item(flags, record.lines[1].text, flags ? kGrey : kWhite, any::CAny(slot)));
}

void save_load_menu2_t::PlaceLines(slot_record_t& record) const {
  const save_load_layout_t& l = layout_;
  const float k = static_cast<float>(l.k), m = l.margin, h = l.cell_height - m;
  const auto f15 = static_cast<float>(l.font_sizes[0]), f12 = static_cast<float>(l.font_sizes[5]);
  auto& lines = record.lines;
  lines[0].x = m;
  lines[0].y = 2 * m - (f15 - f12) + 1.5f * k;
  lines[1].x = static_cast<float>(l.title_indent) + m;
  lines[1].y = 2 * m;
  lines[2].x = static_cast<float>(l.comment_indent) + m;
  lines[2].y = 2.75f * k + (h - 2 * m) * 0.5f;
  const D3DFont* date_font = line_fonts_[3].get();
  lines[3].x = l.cell_width - static_cast<float>(l.thumb_width) - 2 * m - TextWidth(date_font, lines[3].text);
  lines[3].y = h - TextHeight(date_font, lines[3].text) + 7 * k;
  lines[4].x = f15 * 0.5f + m;
  lines[4].y = h - TextHeight(line_fonts_[4].get(), lines[4].text) + (f15 - f12) + (k - 1) * 2.5f;
}

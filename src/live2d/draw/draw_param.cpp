/*
 * Keeps one colour info per texture number and hands out free numbers, asking the derived class
 * which are in use.
 */
#include "live2d/draw/draw_param.h"

namespace live2d {

DrawParam::DrawParam() { infos_.resize(kFirstFreeTextureNo); }

int DrawParam::generate_texture_no() {
  for (int no = kFirstFreeTextureNo; no < infos_.size(); ++no) {
    if (!texture_used(no)) return no;
  }
  // The old size becomes the new number: with the initial 32 entries the loop has nothing to
  // search, the list grows to 33 and 32 is returned.
  reset_texture_info(infos_.size());
  return infos_.size() - 1;
}

void DrawParam::release_texture_no(int no) {
  if (no >= 0) clear_texture(no);
}

void DrawParam::set_base_color(float alpha, float red, float green, float blue) {
  base_alpha = alpha;
  base_red = red;
  base_green = green;
  base_blue = blue;
}

TextureInfo* DrawParam::texture_info(int no) { return no >= 0 && no < infos_.size() ? &infos_[no] : nullptr; }

void DrawParam::reset_texture_info(int no) {
  if (no < 0) return;
  if (no >= infos_.size()) infos_.resize(no + 1);
  infos_[no] = TextureInfo();
}

}  // namespace live2d

// The caption band across the top centre: a dark blue strip 500 wide and 37 high fading toward
// both ends with a line of text. The newest caption whose owner lives is shown; when its owner goes
// the one pushed before it comes back; when none is left the band fades out in half a second.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/widgets_drawer.h"
#include "core/basic_string.h"

namespace sorvane::widget {
class font_text_t;
class gradation_box_t;
}  // namespace sorvane::widget

namespace sorvane::Interface {

class caption_drawer_t final : public widgets_drawer_t, public advancer::node_t {
 public:
  struct entry_t {
    bool instant = false;
    std::weak_ptr<void> owner;
    basic_string_t<char> text;
  };
  enum state_t : std::int32_t { hidden = 0, fading_in = 1, shown = 2, fading_out = 3 };

  explicit caption_drawer_t(core::core_t& core);

  // Shows the text while the owner lives (an empty text does nothing); instant shows it at once.
  void push(const basic_string_t<char>& text, const std::shared_ptr<void>& owner, bool instant);
  // Makes the band and the label when missing and shows the text.
  void show(const basic_string_t<char>& text, bool instant);
  bool advance(const advancer::step_t& step) override;

  std::vector<entry_t> queue;
  std::int32_t state = hidden;
  std::shared_ptr<draw::has_children_t> group;
  std::array<std::shared_ptr<widget::gradation_box_t>, 2> bands;
  std::shared_ptr<widget::font_text_t> label;
  bool instant = false;
};

}  // namespace sorvane::Interface

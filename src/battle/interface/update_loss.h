// The part of a gauge that the loss overlay reaches: the opacity the overlay gives its value
// widgets (1 nothing lost, 0 all lost), and the redraw after that opacity changed.
#pragma once

namespace sorvane::Interface {

class has_update_loss_t {
 public:
  virtual ~has_update_loss_t() = default;
  // loss_alpha has just changed (or the widgets were rebuilt): apply it again.
  virtual void update_loss() = 0;
  double loss_alpha = 1.0;
};

}  // namespace sorvane::Interface

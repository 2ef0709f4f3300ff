// The property mix-ins of the widgets. A readable holder keeps the data; its writable mix-in (a
// template over the final widget) offers a setter that stores a differing value, bumps one counter of
// base_t and returns the final widget, so that setters chain.
#pragma once

#include <cstdint>

#include "platform/d3dx9_math.h"
#include "platform/win_types.h"
#include "widget/base/widget_base.h"

namespace sorvane::widget {

// Gives each widget its state as plain public data and its setters as mix-ins that return the
// widget's own type. Virtual inheritance leaves a widget with one final_of_t and one base_t
// however many mix-ins it takes, so its setters share one set of counters. Rectangle, position and
// scale raise the layout counter, colour and alpha the colour counter, and rounding, alignment,
// value and range the content counter. A field written directly, as the boxes' constructors do,
// moves no counter.
template <class Final>
class final_of_t : public virtual base_t {
 protected:
  // A static_cast can't lead down from a virtual base, so the cast is made at run time; it throws
  // std::bad_cast when the object isn't a Final.
  Final& final() { return dynamic_cast<Final&>(static_cast<base_t&>(*this)); }
};

struct readable_rect_t {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

template <class Final>
class writable_rect_t : public virtual final_of_t<Final>, public readable_rect_t {
 public:
  Final& set_rect(float l, float t, float r, float b) {
    // A NaN edge differs from itself, so passing one counts as a change on every call.
    if (l != left || t != top || r != right || b != bottom) {
      left = l, top = t, right = r, bottom = b;
      this->bump_layout();
    }
    return this->final();
  }
};

struct readable_position_t {
  D3DXVECTOR2 position{0.0f, 0.0f};
};

template <class Final>
class writable_position_t : public virtual final_of_t<Final>, public readable_position_t {
 public:
  Final& set_position(const D3DXVECTOR2& p) {
    if (p.x != position.x || p.y != position.y) {
      position = p;
      this->bump_layout();
    }
    return this->final();
  }
};

template <class T>
struct readable_scale_t {
  T scale{};
};

template <class Final, class T>
class writable_scale_t : public virtual final_of_t<Final>, public readable_scale_t<T> {
 public:
  Final& set_scale(const T& s) {
    // T needs operator!= and assignment; this-> is required because scale lives in a base that
    // depends on T.
    if (s != this->scale) {
      this->scale = s;
      this->bump_layout();
    }
    return this->final();
  }
};

struct readable_alpha_t {
  double alpha = 1.0;
};

// Brings its own alpha, so a widget takes either writable_color_t or writable_alpha_t; with both,
// the name alpha would be ambiguous.
struct readable_color_t : readable_alpha_t {
  D3DCOLOR color = 0xFFFFFFFF;
};

template <class Final>
class writable_alpha_t : public virtual final_of_t<Final>, public readable_alpha_t {
 public:
  Final& set_alpha(double a) {
    if (a != alpha) {
      alpha = a;
      this->bump_color();
    }
    return this->final();
  }
};

template <class Final>
class writable_color_t : public virtual final_of_t<Final>, public readable_color_t {
 public:
  Final& set_color(D3DCOLOR c) {
    if (c != color) {
      color = c;
      this->bump_color();
    }
    return this->final();
  }
  // Leaves the alpha byte of color alone. Solid and image boxes multiply the two when drawing:
  // 0x80FFFFFF at alpha 0.5 in an opaque context gives alpha byte 64.
  Final& set_alpha(double a) {
    if (a != alpha) {
      alpha = a;
      this->bump_color();
    }
    return this->final();
  }
};

struct readable_round_t {
  bool round = false;  // round to whole pixels
};

template <class Final>
class writable_round_t : public virtual final_of_t<Final>, public readable_round_t {
 public:
  Final& set_round(bool r) {
    if (r != round) {
      round = r;
      this->bump_content();
    }
    return this->final();
  }
};

struct readable_align_t {
  std::int32_t horizontal = 0, vertical = 0;
};

template <class Final>
class writable_align_t : public virtual final_of_t<Final>, public readable_align_t {
 public:
  Final& set_align(std::int32_t h, std::int32_t v) {
    if (h != horizontal || v != vertical) {
      horizontal = h, vertical = v;
      this->bump_content();
    }
    return this->final();
  }
};

struct readable_value_t {
  double value = 0.0;
};

template <class Final>
class writable_value_t : public virtual final_of_t<Final>, public readable_value_t {
 public:
  Final& set_value(double v) {
    if (v != value) {
      value = v;
      this->bump_content();
    }
    return this->final();
  }
};

struct readable_range_t {
  double low = 0.0, high = 1.0;
};

template <class Final>
class writable_range_t : public virtual final_of_t<Final>, public readable_range_t {
 public:
  // The order isn't checked, and equal ends are stored too; image_gauge_t shows such a range as
  // full.
  Final& set_range(double l, double h) {
    if (l != low || h != high) {
      low = l, high = h;
      this->bump_content();
    }
    return this->final();
  }
};

// The direction is fixed at construction.
struct readable_dir_t {
  directional_t direction = dir_up;
};

}  // namespace sorvane::widget

// A model for model figures without an X file: a frame tree with fixed combined matrices and a few
// animation sets of given periods, whose clock runs as the figure advances it (looping, or holding
// at the end with the stop-at-end bit) and which records every set it is asked to start. A loader
// in the loader slot hands out a model copied from the test's while the loader lives.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/puppet/field_model.h"

namespace puppet_test {

struct fake_frame_t {
  std::string name;
  D3DXMATRIX matrix;
  std::vector<fake_frame_t> children;
};

inline D3DXMATRIX translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

class fake_model_t final : public sorvane::puppet::figure_model_t {
 public:
  struct started_t {
    int set;
    double fade;
    bool operator==(const started_t&) const = default;
  };
  struct set_t {
    std::string name;  // upper case
    double period;
  };

  fake_frame_t root{"Root", translation(0, 0, 0), {}};
  std::vector<set_t> sets;
  std::vector<started_t> started;
  std::vector<double> advances;
  std::vector<int> alphas;
  D3DXMATRIX world{};
  int ends = 0;

  int find_set(const std::string& upper_name) const override {
    for (std::size_t i = 0; i < sets.size(); ++i)
      if (sets[i].name == upper_name) return static_cast<int>(i);
    return -1;
  }
  double period(const std::string& name) const override {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int set = find_set(upper);
    return set < 0 ? -1.0 : sets[static_cast<std::size_t>(set)].period;
  }
  bool set_animation(int set, double fade) override {
    if (set < 0 || static_cast<std::size_t>(set) >= sets.size()) return false;
    started.push_back({set, fade});
    current_ = set;
    time_ = 0.0;
    return true;
  }
  int current_set() const override { return current_; }
  double current_time() const override { return time_; }
  double current_period() const override {
    return current_ < 0 ? 0.0 : sets[static_cast<std::size_t>(current_)].period;
  }
  void advance(double seconds) override {
    advances.push_back(seconds);
    if (current_ < 0) return;
    const double p = current_period();
    time_ += seconds;
    while (p > 0.0 && time_ >= p) {
      ++ends;
      if (track_ & kStopAtEnd) {
        time_ = p;
        if (on_end) on_end();
        break;
      }
      time_ -= p;
      if (on_end) on_end();
    }
  }
  std::uint32_t track_flags() const override { return track_; }
  void set_track_flags(std::uint32_t flags) override { track_ = flags; }
  std::uint8_t& flags() override { return flags_; }
  void set_world(const D3DXMATRIX& m) override { world = m; }
  void set_alpha(int alpha) override { alphas.push_back(alpha); }
  const frame_t* find_frame(const std::string& name) const override { return find(root, name); }
  const D3DXMATRIX& frame_matrix(const frame_t* frame) const override {
    return static_cast<const fake_frame_t*>(frame)->matrix;
  }

 private:
  static bool ends_with(const std::string& s, const std::string& suffix) {
    if (suffix.size() > s.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
          std::tolower(static_cast<unsigned char>(suffix[i])))
        return false;
    return true;
  }
  static const fake_frame_t* find(const fake_frame_t& frame, const std::string& name) {
    if (ends_with(frame.name, name)) return &frame;
    for (const fake_frame_t& child : frame.children)
      if (const fake_frame_t* found = find(child, name)) return found;
    return nullptr;
  }

  int current_ = -1;
  double time_ = 0.0;
  std::uint32_t track_ = 0;
  std::uint8_t flags_ = kVisible | kAdvancing;
};

// Hands out copies of `model` (remembering the last one and the paths asked for); null for paths
// the test refuses.
class fake_model_loader_t final : public sorvane::puppet::model_loader_t {
 public:
  fake_model_loader_t() { sorvane::puppet::model_loader().Use(this); }
  ~fake_model_loader_t() override { sorvane::puppet::model_loader().Use(nullptr); }
  std::unique_ptr<sorvane::puppet::figure_model_t> load(const std::string& path, int option) override {
    paths.push_back(path);
    options.push_back(option);
    if (refuse) return nullptr;
    auto made = std::make_unique<fake_model_t>(model);
    last = made.get();
    return made;
  }
  fake_model_t model;
  fake_model_t* last = nullptr;
  bool refuse = false;
  std::vector<std::string> paths;
  std::vector<int> options;
};

}  // namespace puppet_test

// Stand-ins for the drawing side and the 3D field in the floor tests: a radar whose mask is a plain
// pixel buffer, a device that keeps render states and records draws and lines, a field that
// records the meshes it was asked to load, and a top-down view of the floor.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/shared_view.h"
#include "stratum/floor_device.h"
#include "stratum/radar_textures.h"
#include "stratum/rogue_map.h"
#include "stratum/scenery_field.h"

namespace stratum_test {

using namespace sorvane::stratum;

// Both textures live as pixel vectors, row by row, and a texture counts as present while its
// vector is not empty. The mask is addressed with the width kept by create_radar, so
// create_open_map has to follow it with the same size. Tests set refuse_radar, rect and scale
// beforehand and read the counters afterwards.
class memory_radar_t : public radar_textures_t {
 public:
  void attach(ROGUE::CRogueMap* m) override { map = m; }
  // Emptying the vectors is what turns has_radar and has_open_map false; width, height and the
  // counters keep their values.
  void release() override {
    radar.clear();
    mask.clear();
    ++released;
  }
  bool create_radar(int w, int h, std::span<const std::uint32_t> picture) override {
    // Refusing before anything is stored keeps created a count of successes and leaves an earlier
    // picture in place.
    if (refuse_radar) return false;
    ++created;
    width = w;
    height = h;
    radar.assign(picture.begin(), picture.end());
    return true;
  }
  bool create_open_map(int w, int h) override {
    // Zero means covered, so a new mask hides the whole floor.
    mask.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    return true;
  }
  void name_and_backup(bool with_open_map) override { named_with_open_map = with_open_map; }
  bool has_radar() const override { return !radar.empty(); }
  bool has_open_map() const override { return !mask.empty(); }
  // A null rectangle fills the whole mask and is counted in whole_fills. Otherwise right and
  // bottom are exclusive and the rectangle is clipped to the picture: (-13, -13) to (9, 9) paints
  // pixels 0 to 8 in both directions.
  void fill_open_map(const RECT* r, D3DCOLOR colour) override {
    if (!r) ++whole_fills;
    const RECT all{0, 0, width, height};
    const RECT a = r ? *r : all;
    for (int y = std::max<int>(a.top, 0); y < std::min<int>(a.bottom, height); ++y) {
      for (int x = std::max<int>(a.left, 0); x < std::min<int>(a.right, width); ++x) mask[index(x, y)] = colour;
    }
  }
  void draw_radar(const radar_rect_t& dest, D3DCOLOR colour) override {
    drawn = dest;
    tint = colour;
    ++draws;
  }
  RECT client_rect() const override { return rect; }
  double display_scale() const override { return scale; }

  // Nothing is clipped here: the mask must exist and the pixel must lie inside it.
  std::uint32_t mask_at(int x, int y) const { return mask[index(x, y)]; }
  // Whether the centre pixel of a cell is uncovered (p pixels a cell).
  bool cell_open(int x, int y, int p = 4) const { return mask_at(x * p + p / 2, y * p + p / 2) != 0; }

  ROGUE::CRogueMap* map = nullptr;
  std::vector<std::uint32_t> radar;
  std::vector<std::uint32_t> mask;
  int width = 0;
  int height = 0;
  int created = 0;
  int released = 0;
  int whole_fills = 0;
  int draws = 0;
  bool refuse_radar = false;
  bool named_with_open_map = false;
  radar_rect_t drawn{};
  D3DCOLOR tint = 0;
  RECT rect{0, 0, 1280, 720};
  double scale = 1.0;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
};

// What a line object drew: one strip per draw_transform, with the depth states in force.
struct line_record_t {
  // The four vectors grow together: entry i of each belongs to the same draw_transform call.
  std::vector<std::vector<D3DXVECTOR3>> strips;
  std::vector<D3DCOLOR> colours;
  std::vector<DWORD> z_enable;
  std::vector<DWORD> z_write;
  float width = 0.0f;
  int begins = 0;
  int ends = 0;
  int lost = 0;
  int resets = 0;
};

class recording_device_t : public floor_device_t {
 public:
  // A snapshot taken at the draw. The states are a copy, so later changes to the device do not
  // reach it; the texture is a plain pointer that does not keep its object alive.
  struct draw_t {
    UINT vertex_count;
    UINT triangles;
    D3DFORMAT index_format;
    DWORD fvf;
    const device_texture_t* texture;
    DWORD filter;
    std::map<D3DRENDERSTATETYPE, DWORD> states;
    D3DCOLOR first_colour;  // of a pre-transformed vertex
  };

  // Shares its record with the device's lines list, so a test can still read the record after the
  // line is destroyed. The device is held by reference and must outlive the line.
  class line_t : public device_line_t {
   public:
    line_t(recording_device_t& device, std::shared_ptr<line_record_t> record) : device_(device), record_(record) {}
    void set_width(float w) override { record_->width = w; }
    float width() const override { return record_->width; }
    void begin() override { ++record_->begins; }
    void draw_transform(std::span<const D3DXVECTOR3> points, const D3DXMATRIX&, D3DCOLOR colour) override {
      record_->strips.emplace_back(points.begin(), points.end());
      record_->colours.push_back(colour);
      record_->z_enable.push_back(device_.render_state(D3DRS_ZENABLE));
      record_->z_write.push_back(device_.render_state(D3DRS_ZWRITEENABLE));
    }
    void end() override { ++record_->ends; }
    void on_lost_device() override { ++record_->lost; }
    void on_reset_device() override { ++record_->resets; }

   private:
    recording_device_t& device_;
    std::shared_ptr<line_record_t> record_;
  };

  // Reading a state that was never set gives 0 and also inserts it, so it then shows up in the
  // states copied into later draws.
  DWORD render_state(D3DRENDERSTATETYPE s) override { return states[s]; }
  void set_render_state(D3DRENDERSTATETYPE s, DWORD v) override { states[s] = v; }
  DWORD fvf() override { return fvf_value; }
  void set_fvf(DWORD f) override { fvf_value = f; }
  void push_texture(DWORD stage, const device_texture_t* t) override {
    // One stack serves all stages, and popping restores whatever was saved last. Pushes and pops
    // must therefore nest in exact reverse order, across stages too.
    texture_stack.emplace_back(stage, textures[stage]);
    textures[stage] = t;
  }
  void pop_texture(DWORD stage) override {
    // Needs an earlier push, since back() on an empty stack is undefined.
    textures[stage] = texture_stack.back().second;
    texture_stack.pop_back();
  }
  void push_filter(DWORD f) override {
    filter_stack.push_back(filter);
    filter = f;
  }
  void pop_filter() override {
    filter = filter_stack.back();
    filter_stack.pop_back();
  }
  void draw_indexed_triangles(UINT vertex_count, UINT triangles, const void* indices, D3DFORMAT format,
                              const void* vertices, UINT stride) override {
    D3DCOLOR colour = 0;
    // In a 20-byte vertex the colour follows four floats, at byte 16. With another stride the
    // recorded colour stays 0.
    if (stride == 20) std::memcpy(&colour, static_cast<const char*>(vertices) + 16, 4);
    // The values are matched to draw_t by position, so both orders must change together. Of the
    // textures, stage 0 is the one recorded.
    draws.push_back({vertex_count, triangles, format, fvf_value, textures[0], filter, states, colour});
    last_indices.clear();
    // Three indices a triangle, widened to 32 bits whatever their format; the list holds the
    // latest draw alone.
    for (UINT i = 0; i < triangles * 3; ++i) {
      last_indices.push_back(format == D3DFMT_INDEX32 ? static_cast<const std::uint32_t*>(indices)[i]
                                                      : static_cast<const std::uint16_t*>(indices)[i]);
    }
  }
  std::unique_ptr<device_line_t> create_line() override {
    // A refused line leaves no entry in lines.
    if (refuse_lines) return nullptr;
    lines.push_back(std::make_shared<line_record_t>());
    return std::make_unique<line_t>(*this, lines.back());
  }
  std::shared_ptr<device_texture_t> bitmap_texture(const std::string& name) override {
    bitmap_names.push_back(name);
    // Each call makes a new texture, even for a name asked for before.
    return std::make_shared<device_texture_t>();
  }
  void add_reset_listener(device_reset_callback_t cb, void* user) override { listeners.push_back({cb, user}); }
  void remove_reset_listener(device_reset_callback_t cb, void* user) override {
    // The user pointer tells apart listeners that share a callback; a pair added twice is removed
    // altogether.
    std::erase_if(listeners, [&](const auto& l) { return l.first == cb && l.second == user; });
  }
  RECT client_rect() override { return rect; }
  double display_scale() override { return scale; }

  void reset_device() {
    // Every listener gets 0 before any gets 1. Each pass walks its own copy of the list, so a
    // callback may add or remove listeners without upsetting the loop, and the second pass sees
    // those changes.
    for (auto& [cb, user] : std::vector(listeners)) cb(0, TRUE, user);
    for (auto& [cb, user] : std::vector(listeners)) cb(1, TRUE, user);
  }

  std::map<D3DRENDERSTATETYPE, DWORD> states;
  DWORD fvf_value = 0;
  std::map<DWORD, const device_texture_t*> textures;
  std::vector<std::pair<DWORD, const device_texture_t*>> texture_stack;
  DWORD filter = 1;
  std::vector<DWORD> filter_stack;
  std::vector<draw_t> draws;
  std::vector<std::uint32_t> last_indices;
  std::vector<std::shared_ptr<line_record_t>> lines;
  std::vector<std::string> bitmap_names;
  std::vector<std::pair<device_reset_callback_t, void*>> listeners;
  bool refuse_lines = false;
  RECT rect{0, 0, 1280, 720};
  double scale = 1.0;
};

// A field whose art set is a set of names; it records the models placed and the environment.
class recording_field_t : public scenery_field_t {
 public:
  struct model_t {
    std::string name;
    float x, y, z;
  };
  std::string mesh_path(const std::string& name) override { return name; }
  bool file_exists(const std::string& path) override {
    // Counts these checks alone; read_environment consults the same set without counting.
    ++lookups;
    return files.contains(path);
  }
  bool read_environment(const std::string& path) override { return files.contains(path); }
  void default_environment(float a, float b, float c) override { defaults = {a, b, c}; }
  bool load_models(const std::string& path, std::span<const D3DXMATRIX> worlds) override {
    // Counted before the checks, so failed attempts are included. A name in both files and broken
    // exists but will not load.
    ++loads;
    if (!files.contains(path) || broken.contains(path)) return false;
    // One model for each matrix, placed at its translation, which Direct3D keeps in the fourth
    // row.
    for (const D3DXMATRIX& m : worlds) models.push_back({path, m._41, m._42, m._43});
    return true;
  }
  // Counts placed models, not loads; an empty prefix matches them all.
  std::size_t count_of(const std::string& prefix) const {
    return static_cast<std::size_t>(std::count_if(
        models.begin(), models.end(), [&](const model_t& m) { return m.name.compare(0, prefix.size(), prefix) == 0; }));
  }

  std::set<std::string> files;
  std::set<std::string> broken;
  std::vector<model_t> models;
  std::vector<float> defaults;
  int lookups = 0;
  int loads = 0;
};

// A top-down view: world x in -100..100 across the 1280 pixels, world z 100..-100 down the 720.
inline void set_top_down_view(float shift = 0.0f) {
  // With row vectors this gives (0.01x + shift, 0.01z, 0.5, 1), so height has no effect. World
  // (50, 50) lands on pixel (960, 180), and a shift of 1 moves everything 640 pixels right.
  D3DXMATRIX m(0.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0.01f, 0, 0, shift, 0, 0.5f, 1);
  sorvane::graphic::shared_view().set(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f}, m);
}

}  // namespace stratum_test

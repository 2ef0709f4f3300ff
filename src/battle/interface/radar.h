// The radar: the battle's mini-map. The floor's explored-area map (its radar picture masked by the
// explored cells) drawn small in the bottom-right corner or large in the middle of the screen, with
// one coloured mark per actor over it, sorted so that higher mark kinds lie on top. Some kinds blink,
// some send out fading rings once a second (a few in all, or for ever). All marks and rings of a
// frame go into one vertex and one index buffer and one draw. A frozen radar (the battle is won)
// neither advances nor draws.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "platform/d3d9_types.h"
#include "platform/d3dx9_math.h"

namespace sorvane::graphic {
class file_texture_t;
}
namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::Interface {

class implement_t;
class actor_t;

class radar_t final : public draw::node_t, public advancer::node_t {
 public:
  static constexpr draw::priority_id draw_order = 0x7FFF8007;
  static constexpr DWORD vertex_format = 0x144;  // XYZRHW | DIFFUSE | TEX1
  static constexpr int off = 1;
  static constexpr int small = 2;
  static constexpr int large = 3;
  static constexpr int kind_count = 14;
  static constexpr int unlimited = INT_MAX;

  struct vertex_t {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
  };
  static_assert(sizeof(vertex_t) == 28);

  // The look of one mark kind: colour, size factor, how many rings the kind sends out (0 none),
  // the cell of the picture (-1 none: no mark) and whether it blinks.
  struct style_t {
    D3DCOLOR colour;
    float scale;
    int ring_limit;
    int cell;
    bool blink;
  };
  // A ring sent out by an actor's mark: it grows and fades over one second, following the actor
  // while it lives.
  struct ring_t {
    std::weak_ptr<actor_t> actor;
    double elapsed = 0.0;
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    const style_t* style = nullptr;
  };
  // Where the map lies on the device: its top-left corner and one cell's size, in device pixels.
  struct placement_t {
    double x = 0.0;
    double y = 0.0;
    double cell = 0.0;
  };

  // Off when made; the cockpit registers it.
  explicit radar_t(implement_t& impl);
  ~radar_t() override;

  // Mode 0 counts as small. Leaving off redraws the explored-area mask, which may have missed what
  // was explored meanwhile.
  void set_mode(int mode);
  bool advance(const advancer::step_t& step) override;
  void draw(draw::context_t& context) override;

  // The mark styles by kind, and the corner texture coordinates of the picture's four cells
  // (top-left, top-right, bottom-left, bottom-right).
  static const std::array<style_t, kind_count>& styles();
  static const std::array<std::array<D3DXVECTOR2, 4>, 4>& cell_corners();

  // The parts of a drawing pass after the map: the actor list (rebuilt when the actors changed),
  // the tick, and the frame's marks and rings at the placement.
  void refresh_actors();
  void build(const placement_t& at);
  // The map's placement on the device in the current mode.
  placement_t placement() const;

  implement_t* implementation;
  stratum::stratum_t* floor;
  bool frozen = false;
  int mode = off;
  float cell_size = 0.0f;
  double tick_timer = 10.0;
  double blink_clock = 0.0;
  float default_cell_size = 5.0f;
  std::array<int, kind_count> ring_counts{};
  std::shared_ptr<graphic::file_texture_t> mark_image;
  std::int32_t actors_seen;
  std::vector<std::weak_ptr<actor_t>> actors;
  std::deque<ring_t> rings;
  std::vector<vertex_t> vertices;
  std::vector<std::uint16_t> indices;

 private:
  // Appends a quad from the corners with the colour and the cell's texture coordinates.
  void append_quad(float left, float top, float right, float bottom, D3DCOLOR colour, int cell);
  // The quad of a mark or ring of half size h around the world position.
  void append_mark(const D3DXVECTOR3& position, float h, D3DCOLOR colour, int cell, const placement_t& at);
  void render() const;
};

}  // namespace sorvane::Interface

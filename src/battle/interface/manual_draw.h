// The operation guide: a table of eleven rows and four columns over the screen that lists the
// battle's controls (row 0 the header from message 346, rows 1 to 10 messages 347 to 356; column 0
// the action, columns 1 to 3 its keys by input kind). The geometry is built once when the table is
// made; it fades in and out by its alpha, which only rewrites the vertex and text colours. The
// battle's manual shows it in the cockpit; the scripts' guide registry shows it over the scenario.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/interface/device_lines.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

class D3DFont;
namespace menu2 {
class bokeh_t;
}

namespace sorvane::Interface {

// A pre-transformed vertex of the table's panels: x, y, z = 0, rhw = 1, colour (20 bytes).
struct guide_vertex_t {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float rhw = 1.0f;
  D3DCOLOR colour = 0;
};

// How a cell's text is squeezed into it: sx = min(1, 0.97 x cell width / text width), sy = sqrt(sx).
D3DXVECTOR2 guide_text_scale(float cell_width, float text_width);

class manual_draw_t {
 public:
  static constexpr int rows = 11;
  static constexpr int columns = 4;
  static constexpr int header_message = 346;
  static constexpr float default_placement = 0.55f;
  static constexpr D3DCOLOR header_colour = 0xB300000E;
  static constexpr D3DCOLOR first_column_colour = 0xB3113172;
  static constexpr D3DCOLOR body_colour = 0xB3222121;

  // placement: where the table stands in the free height of the game rectangle (NaN: 0.55); a fade
  // period above 1/60 s fades the table in, else it shows at once.
  manual_draw_t(float placement, double period);
  manual_draw_t(const manual_draw_t&) = delete;
  manual_draw_t& operator=(const manual_draw_t&) = delete;
  virtual ~manual_draw_t();

  // Moves a running fade on by dt; false once a fade-out has ended (shown and not fading: true).
  bool fade_step(double dt);
  // fade_step by the program clock since the last step (five times as fast while skip is held).
  bool step();
  // The backdrop blur, the panels, the grid and outline, and the texts.
  void draw();
  // The vertex colours and the text colour at the current alpha.
  void apply_alpha();

  // Lengths in device pixels.
  int first_column_width;
  int column_width;
  int row_height;
  int width;
  int height;
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  RECT inner{};          // the edges as whole pixels inside the table, where the backdrop is blurred
  device_lines_t lines;  // 0 the thick outline, 1 the thin grid
  std::shared_ptr<D3DFont> header_font;
  std::shared_ptr<D3DFont> row_font;
  std::vector<D3DCOLOR> colours;
  std::vector<guide_vertex_t> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<D3DXVECTOR2> outline;
  std::array<std::vector<D3DXVECTOR2>, 2> grid;  // vertical lines, horizontal lines (each one zigzag)
  struct cell_text_t {
    std::string text;
    D3DXVECTOR2 size{0.0f, 0.0f};
  };
  std::map<std::pair<int, int>, cell_text_t> text_cache;  // by (message, column)
  std::shared_ptr<menu2::bokeh_t> backdrop;
  bool fading = false;
  bool shown = true;
  double fade_rate = 0.0;
  double alpha = 0.0;
  double last_time;
  D3DCOLOR text_colour = 0xFFFFFFFF;

 private:
  void add_quad(float x0, float y0, float x1, float y1, D3DCOLOR colour);
  const cell_text_t& cell_text(int message, int column, D3DFont* font);
  void draw_texts();
};

}  // namespace sorvane::Interface

// The readable source of a Live2D model data file (syntax in docs/formats.md): parameters, parts
// with their box-grid and rotation deformers and textured meshes, clip lists and option bits, for a
// format version of 0 to 11.
#pragma once

#include <string>
#include <vector>

namespace l2dc {

struct axis_t {
  std::string param;
  std::vector<float> pivots;
};

struct param_t {
  std::string id;
  float min = 0, max = 0, value = 0;
};

struct affine_t {
  float origin_x = 0, origin_y = 0, scale_x = 1, scale_y = 1, rotation = 0;
  bool reflect_x = false, reflect_y = false;
};

// A box grid (rows and columns) or a rotation deformer (affines).
struct deformer_t {
  bool rotation = false;
  std::string id;
  std::string target;  // "none" writes no target
  std::vector<axis_t> axes;
  int rows = 0, cols = 0;
  std::vector<std::vector<float>> shapes;  // grids: (cols + 1) × (rows + 1) points per combination
  std::vector<affine_t> affines;           // rotations: one per combination
  std::vector<float> opacities;            // one per combination; all 1 when empty
};

struct mesh_t {
  std::string id;
  std::string target;
  int texture = 0;
  std::vector<axis_t> axes;
  int average_order = 500;
  std::vector<int> orders;                 // one per combination; all the average when empty
  std::vector<float> opacities;            // one per combination; all 1 when empty
  std::vector<int> triangles;              // three point indices each
  std::vector<float> uvs;                  // u, v per point
  std::vector<std::vector<float>> shapes;  // x, y per point, one list per combination
  std::string clip;                        // names separated by commas; none when empty
  int options = 0;
  int option_value = 0;
};

struct part_t {
  std::string id;
  bool visible = true;
  bool locked = false;
  std::vector<deformer_t> deformers;
  std::vector<mesh_t> meshes;
};

struct model_t {
  int version = 11;
  int canvas_width = 0, canvas_height = 0;
  std::vector<param_t> params;
  std::vector<part_t> parts;
};

// Parses a source text; false with `error` ("line N: ...") when it is not well formed.
bool parse_model_source(const std::string& text, model_t& model, std::string& error);

// The number of pivot combinations of a list of axes.
int combinations(const std::vector<axis_t>& axes);

}  // namespace l2dc

/*
 * Turns the text of a model source into a model_t, one line at a time, stopping at the first line
 * it cannot take. The first word of a line picks the branch, and a line_reader_t hands out the
 * rest as words and numbers. Parts stay current until the next "part" line, while a deformer or
 * mesh is a block that "end" must close. Pointers to the current part and block carry this state
 * from line to line and decide which keywords are allowed.
 */
#include "model_source.h"

#include <sstream>

namespace l2dc {
namespace {

// Reads one line from left to right; every call uses up what it reads, so the order of calls is
// the order of the fields.
class line_reader_t {
 public:
  explicit line_reader_t(const std::string& line) : in_(line) {}

  bool word(std::string& out) { return static_cast<bool>(in_ >> out); }
  template <class T>
  bool number(T& out) {
    return static_cast<bool>(in_ >> out);
  }
  template <class T>
  std::vector<T> rest() {
    // Takes values up to the end of the line or the first word that is not a T. With nothing left
    // the list is empty, which callers must check where they need a value.
    std::vector<T> values;
    T value;
    while (in_ >> value) values.push_back(value);
    return values;
  }
  bool at_end() {
    std::string extra;
    return !(in_ >> extra);
  }

 private:
  std::istringstream in_;
};

}  // namespace

// Appends to the model as it goes, so the caller passes a fresh one and drops it on failure, when
// it may be half filled. The error is set only when the result is false.
bool parse_model_source(const std::string& text, model_t& model, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Points into model.parts, whose growth can move the parts, so it is taken anew after each
  // push_back. The block pointers below point into the vectors of this part in the same way.
  part_t* part = nullptr;
  deformer_t* deformer = nullptr;
  mesh_t* mesh = nullptr;
  const auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line_reader_t in(line);
    std::string keyword;
    if (!in.word(keyword)) continue;
    // At most one of deformer and mesh is set. Outside a block these three are null, so "axis",
    // "opacity" and "shape" fall through to the unknown-line error.
    std::vector<axis_t>* axes = deformer ? &deformer->axes : mesh ? &mesh->axes : nullptr;
    std::vector<float>* opacities = deformer ? &deformer->opacities : mesh ? &mesh->opacities : nullptr;
    std::vector<std::vector<float>>* shapes = deformer ? &deformer->shapes : mesh ? &mesh->shapes : nullptr;
    if (keyword == "end") {
      if (!deformer && !mesh) return fail("\"end\" outside a deformer or mesh");
      deformer = nullptr;
      mesh = nullptr;
    } else if (keyword == "axis" && axes) {
      axis_t axis;
      if (!in.word(axis.param)) return fail("axis needs a parameter");
      axis.pivots = in.rest<float>();
      if (axis.pivots.empty()) return fail("axis needs pivots");
      axes->push_back(axis);
    } else if (keyword == "opacity" && opacities) {
      *opacities = in.rest<float>();
    } else if (keyword == "shape" && shapes) {
      // Each "shape" line adds one more list of coordinates, in source order; its length is not
      // compared with the grid or the axes here.
      shapes->push_back(in.rest<float>());
    } else if (keyword == "affine" && deformer && deformer->rotation) {
      affine_t affine;
      if (!in.number(affine.origin_x) || !in.number(affine.origin_y) || !in.number(affine.scale_x) ||
          !in.number(affine.scale_y) || !in.number(affine.rotation)) {
        return fail("affine needs origin x, origin y, scale x, scale y and rotation");
      }
      for (std::string flag; in.word(flag);) {
        if (flag == "reflect-x") {
          affine.reflect_x = true;
        } else if (flag == "reflect-y") {
          affine.reflect_y = true;
        } else {
          return fail("unknown affine flag " + flag);
        }
      }
      deformer->affines.push_back(affine);
    } else if (keyword == "order" && mesh) {
      if (!in.number(mesh->average_order)) return fail("order needs the average draw order");
      mesh->orders = in.rest<int>();
    } else if (keyword == "triangles" && mesh) {
      mesh->triangles = in.rest<int>();
    } else if (keyword == "uv" && mesh) {
      mesh->uvs = in.rest<float>();
    } else if (keyword == "clip" && mesh) {
      if (!in.word(mesh->clip)) return fail("clip needs names");
    } else if (keyword == "options" && mesh) {
      if (!in.number(mesh->options)) return fail("options needs flags");
      // The value is read only when bit 0 is set: "options 3 7" takes 7 as the value, while
      // "options 2" needs none.
      if (mesh->options & 1 && !in.number(mesh->option_value)) return fail("option bit 0 needs a value");
    } else if (deformer || mesh) {
      // Stands before the top-level keywords, so no part, deformer or mesh can be added while a
      // block is open. That keeps the block pointers valid, and it catches a forgotten "end" at
      // the next opening line.
      return fail("unknown line \"" + keyword + "\" inside a deformer or mesh");
    } else if (keyword == "version") {
      if (!in.number(model.version) || model.version < 0 || model.version > 11) return fail("version 0 to 11");
    } else if (keyword == "canvas") {
      if (!in.number(model.canvas_width) || !in.number(model.canvas_height))
        return fail("canvas needs width and height");
    } else if (keyword == "param") {
      param_t param;
      if (!in.word(param.id) || !in.number(param.min) || !in.number(param.max) || !in.number(param.value)) {
        return fail("param needs an ID, minimum, maximum and default");
      }
      model.params.push_back(param);
    } else if (keyword == "part") {
      part_t next;
      if (!in.word(next.id)) return fail("part needs an ID");
      for (std::string flag; in.word(flag);) {
        if (flag == "hidden") {
          next.visible = false;
        } else if (flag == "locked") {
          next.locked = true;
        } else {
          return fail("unknown part flag " + flag);
        }
      }
      model.parts.push_back(next);
      part = &model.parts.back();
    } else if (keyword == "grid" || keyword == "rotation") {
      if (!part) return fail(keyword + " outside a part");
      deformer_t next;
      // Both keywords make a deformer_t; this flag tells them apart. A grid goes on to read rows
      // and columns, and only a rotation accepts "affine" lines.
      next.rotation = keyword == "rotation";
      if (!in.word(next.id) || !in.word(next.target)) return fail(keyword + " needs an ID and a target");
      if (!next.rotation && (!in.number(next.rows) || !in.number(next.cols)))
        return fail("grid needs rows and columns");
      part->deformers.push_back(next);
      // Taken from the stored copy, not from next, so that the lines of the block fill the
      // deformer in the part.
      deformer = &part->deformers.back();
    } else if (keyword == "mesh") {
      if (!part) return fail("mesh outside a part");
      mesh_t next;
      if (!in.word(next.id) || !in.word(next.target) || !in.number(next.texture)) {
        return fail("mesh needs an ID, a target and a texture number");
      }
      part->meshes.push_back(next);
      mesh = &part->meshes.back();
    } else {
      return fail("unknown line \"" + keyword + "\"");
    }
  }
  // The last block has no following line to expose a missing "end"; the error then carries the
  // number of the last line.
  if (deformer || mesh) return fail("missing \"end\"");
  return true;
}

}  // namespace l2dc

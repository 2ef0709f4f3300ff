/*
 * Reads a line-based scene description into memory and then plays it out as X file objects. Parse
 * fills the materials, the frame tree and the keys line by line, with a stack of the open frames,
 * and stops at the first error. Write walks that data and emits it through an XWriter, which hides
 * whether the form is text or binary. BuildXFile runs the two in this order, and Write needs a
 * Parse that succeeded. Objects refer to each other by name, and of these references only a mesh's
 * materials are checked.
 */
#include "mesh_source.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <sstream>

namespace meshgen {
namespace {

struct Material {
  std::string name;
  float rgba[4] = {1, 1, 1, 1};
  float power = 0;
  float specular[3] = {0, 0, 0};
  float emissive[3] = {0, 0, 0};
  std::string texture;
};

// The weights of one frame on a mesh. vertices and weights run in parallel, and offset becomes the
// translation in the matrix written after them.
struct Skin {
  std::string frame;
  std::vector<std::uint32_t> vertices;
  std::vector<float> weights;
  float offset[3] = {0, 0, 0};
};

// Positions and uvs share the indices in faces. Normals have their own in normal_faces, so a flat
// quad needs one normal for its four corners. face_materials gives each face an index into
// materials.
struct Mesh {
  std::string name;
  std::vector<float> positions;  // x, y, z each
  std::vector<std::vector<std::uint32_t>> faces;
  std::vector<float> normals;  // x, y, z each; empty for none
  std::vector<std::vector<std::uint32_t>> normal_faces;
  std::vector<float> uvs;  // u, v each; empty for none
  std::vector<std::uint32_t> face_materials;
  std::vector<std::string> materials;
  std::vector<Skin> skins;
};

// Children are held by pointer so that a frame keeps its address when its parent's list grows; the
// parser's stack relies on that.
struct Frame {
  std::string name;
  float translate[3] = {0, 0, 0};
  std::vector<Mesh> meshes;
  std::vector<std::unique_ptr<Frame>> children;
};

// type is the number that goes into the file: 0 for a rotation of 4 values, 1 for a scale and 2
// for a position of 3, 4 for a matrix of 16.
struct Key {
  std::string set, frame;
  std::uint32_t type = 0, time = 0;
  std::vector<float> values;
};

class Parser {
 public:
  // Takes the first word of a line as the command and the rest as its arguments. On failure error
  // holds the current line number, and what was read so far stays in the parser, so Write must not
  // follow.
  bool Parse(const std::string& source, std::string* error) {
    std::istringstream lines(source);
    std::string line;
    // The open frames, outermost first. root_ stays at the bottom, so back() is valid throughout
    // and takes whatever stands outside a frame.
    std::vector<Frame*> stack{&root_};
    while (std::getline(lines, line)) {
      ++line_;
      // A # cuts the line wherever it stands, so no name can contain one. Lines left blank are
      // skipped but still counted.
      if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::istringstream in(line);
      std::string word;
      if (!(in >> word)) continue;
      if (word == "material") {
        Material m;
        if (!(in >> m.name >> m.rgba[0] >> m.rgba[1] >> m.rgba[2] >> m.rgba[3]))
          return Fail(error, "material NAME r g b a");
        std::string opt;
        while (in >> opt) {
          bool ok = true;
          if (opt == "power")
            ok = static_cast<bool>(in >> m.power);
          else if (opt == "specular")
            ok = static_cast<bool>(in >> m.specular[0] >> m.specular[1] >> m.specular[2]);
          else if (opt == "emissive")
            ok = static_cast<bool>(in >> m.emissive[0] >> m.emissive[1] >> m.emissive[2]);
          else if (opt == "texture")
            ok = static_cast<bool>(in >> m.texture);
          else
            ok = false;
          if (!ok) return Fail(error, "bad material option \"" + opt + "\"");
        }
        materials_.push_back(m);
      } else if (word == "frame") {
        auto f = std::make_unique<Frame>();
        if (!(in >> f->name)) return Fail(error, "frame NAME [x y z]");
        in >> f->translate[0] >> f->translate[1] >> f->translate[2];
        // Taken before the move, which empties f.
        Frame* raw = f.get();
        stack.back()->children.push_back(std::move(f));
        stack.push_back(raw);
      } else if (word == "end") {
        // The bottom entry is root_, which no end may close.
        if (stack.size() < 2) return Fail(error, "\"end\" without a frame");
        stack.pop_back();
      } else if (word == "box" || word == "plane" || word == "grid") {
        Mesh m;
        if (!(in >> m.name)) return Fail(error, word + " needs a name");
        const bool ok = word == "box" ? Box(in, &m) : word == "plane" ? Plane(in, &m) : Grid(in, &m);
        if (!ok) return Fail(error, "bad " + word + " (see docs/formats.md)");
        // Materials reads on where the shape stopped, so a shape must consume its own arguments
        // and no more. It sets the error itself.
        if (!Materials(in, &m, error)) return false;
        stack.back()->meshes.push_back(std::move(m));
      } else if (word == "skin") {
        // A skin goes to the latest mesh of the frame that is open now; meshes of outer or closed
        // frames do not count.
        if (stack.back()->meshes.empty()) return Fail(error, "skin before a mesh");
        Skin s;
        if (!(in >> s.frame >> s.offset[0] >> s.offset[1] >> s.offset[2]))
          return Fail(error, "skin FRAME x y z v w ...");
        std::uint32_t v;
        float w;
        while (in >> v >> w) s.vertices.push_back(v), s.weights.push_back(w);
        stack.back()->meshes.back().skins.push_back(s);
      } else if (word == "key") {
        Key k;
        std::string kind;
        if (!(in >> k.set >> k.frame >> kind >> k.time)) return Fail(error, "key SET FRAME KIND TIME values");
        static const std::map<std::string, std::uint32_t> kinds = {
            {"rotation", 0}, {"scale", 1}, {"position", 2}, {"matrix", 4}};
        auto it = kinds.find(kind);
        if (it == kinds.end()) return Fail(error, "unknown key kind \"" + kind + "\"");
        k.type = it->second;
        float f;
        while (in >> f) k.values.push_back(f);
        const std::size_t want = k.type == 0 ? 4 : k.type == 4 ? 16 : 3;
        if (k.values.size() != want) return Fail(error, "a " + kind + " key takes " + std::to_string(want) + " values");
        keys_.push_back(k);
      } else if (word == "ticks") {
        if (!(in >> ticks_)) return Fail(error, "ticks N");
      } else {
        return Fail(error, "unknown word \"" + word + "\"");
      }
    }
    if (stack.size() != 1) return Fail(error, "a frame is not ended");
    return true;
  }

  // The order of the output is fixed, whatever the order of the source: materials come before the
  // meshes that refer to them, and animations come after the frames they name.
  void Write(XWriter& w) const {
    w.Open("Header");
    w.Dwords({1, 0, 1});
    w.Close();
    if (ticks_) {
      w.Open("AnimTicksPerSecond");
      w.Dwords({ticks_});
      w.Close();
    }
    for (const Material& m : materials_) WriteMaterial(w, m);
    for (const Mesh& m : root_.meshes) WriteMesh(w, m);
    for (const auto& f : root_.children) WriteFrame(w, *f);
    // The map sorts by name, so order remembers how the sets first appeared in the source. The
    // pointers stay valid because keys_ does not change during writing.
    std::map<std::string, std::vector<const Key*>> sets;
    std::vector<std::string> order;
    for (const Key& k : keys_) {
      if (!sets.count(k.set)) order.push_back(k.set);
      sets[k.set].push_back(&k);
    }
    for (const std::string& set : order) {
      w.Open("AnimationSet", set);
      // One track per frame and kind. The map puts a frame's kinds in the order of their type
      // numbers, while the keys within a track stay in source order.
      std::map<std::pair<std::string, std::uint32_t>, std::vector<const Key*>> tracks;
      std::vector<std::string> frames;
      for (const Key* k : sets[set]) {
        if (std::find(frames.begin(), frames.end(), k->frame) == frames.end()) frames.push_back(k->frame);
        tracks[{k->frame, k->type}].push_back(k);
      }
      for (const std::string& frame : frames) {
        w.Open("Animation");
        w.Reference(frame);
        for (const auto& [track, keys] : tracks) {
          if (track.first != frame) continue;
          w.Open("AnimationKey");
          w.Dwords({track.second, static_cast<std::uint32_t>(keys.size())});
          for (const Key* k : keys) {
            w.Dwords({k->time, static_cast<std::uint32_t>(k->values.size())});
            w.Floats(k->values, true);
          }
          w.EndArray();
          w.Close();
        }
        w.Close();
      }
      w.Close();
    }
  }

 private:
  bool Fail(std::string* error, const std::string& what) {
    *error = "line " + std::to_string(line_) + ": " + what;
    return false;
  }

  // "material A [B ...]": the mesh's materials, spread evenly over its faces in order.
  bool Materials(std::istringstream& in, Mesh* m, std::string* error) {
    std::string word;
    if (!(in >> word)) return true;
    if (word != "material") return Fail(error, "expected \"material\" after the mesh");
    std::string name;
    while (in >> name) {
      bool known = false;
      // Only materials from earlier lines are known here, so a material must be defined above the
      // meshes that use it.
      for (const Material& mat : materials_) known |= mat.name == name;
      if (!known) return Fail(error, "unknown material \"" + name + "\"");
      m->materials.push_back(name);
    }
    const std::size_t k = m->materials.size(), n = m->faces.size();
    // Integer division gives runs of equal length where possible: 2 materials over 6 faces yield 0
    // 0 0 1 1 1. With more materials than faces, some are listed but used by no face.
    for (std::size_t i = 0; i < n; ++i) m->face_materials.push_back(static_cast<std::uint32_t>(i * k / n));
    return true;
  }

  // Appends a face with four points of its own, so adjoining quads can differ in uvs and normals.
  // The corners must come as lower left, upper left, upper right, lower right to match kUv, where
  // v runs downwards.
  static void Quad(Mesh* m, const float (&corners)[4][3], const float (&normal)[3]) {
    // New indices continue after the points already there: the second quad of a box gets base 4,
    // the face 4 5 6 7 and normal index 1.
    const std::uint32_t base = static_cast<std::uint32_t>(m->positions.size() / 3);
    static const float kUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      m->positions.insert(m->positions.end(), corners[i], corners[i] + 3);
      m->uvs.insert(m->uvs.end(), kUv[i], kUv[i] + 2);
    }
    m->faces.push_back({base, base + 1, base + 2, base + 3});
    const std::uint32_t n = static_cast<std::uint32_t>(m->normals.size() / 3);
    m->normals.insert(m->normals.end(), normal, normal + 3);
    m->normal_faces.push_back({n, n, n, n});
  }

  // "box NAME x0 y0 z0 x1 y1 z1": six quads (-z, +z, -x, +x, -y, +y), each wound clockwise seen from
  // outside, with its own normal and the whole texture.
  static bool Box(std::istringstream& in, Mesh* m) {
    // a has to be the lower corner and b the upper one. Swapping them on one axis reverses the
    // winding, while the normals stay as listed.
    float a[3], b[3];
    if (!(in >> a[0] >> a[1] >> a[2] >> b[0] >> b[1] >> b[2])) return false;
    // Picks a corner by three switches: P(1, 0, 1) is x1, y0, z1.
    auto P = [&](int x, int y, int z) {
      return std::array<float, 3>{x ? b[0] : a[0], y ? b[1] : a[1], z ? b[2] : a[2]};
    };
    struct Side {
      int c[4][3];
      float n[3];
    };
    static const Side kSides[6] = {
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}, {0, 0, 1}},
        {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}, {-1, 0, 0}},
        {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {1, 0, 0}},
        {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {0, -1, 0}},
        {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {0, 1, 0}},
    };
    for (const Side& s : kSides) {
      float corners[4][3];
      for (int i = 0; i < 4; ++i) {
        const auto p = P(s.c[i][0], s.c[i][1], s.c[i][2]);
        std::copy(p.begin(), p.end(), corners[i]);
      }
      Quad(m, corners, s.n);
    }
    return true;
  }

  // "plane NAME x0 z0 x1 z1 y": one quad facing up.
  static bool Plane(std::istringstream& in, Mesh* m) {
    float x0, z0, x1, z1, y;
    if (!(in >> x0 >> z0 >> x1 >> z1 >> y)) return false;
    // The same corner order as the top side of a box, so the quad faces up as long as x0 < x1 and
    // z0 < z1.
    const float corners[4][3] = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
    const float up[3] = {0, 1, 0};
    Quad(m, corners, up);
    return true;
  }

  // "grid NAME x0 z0 step cols rows [heights h...]": (cols + 1) x (rows + 1) shared points, row by
  // row from z0, u running 0..1 along +x and v along +z; quads facing up; no normals.
  static bool Grid(std::istringstream& in, Mesh* m) {
    float x0, z0, step;
    std::uint32_t cols, rows;
    // The limit keeps the point count, at most 4097 x 4097 = 16785409, well within 32 bits, and
    // refusing 0 keeps the uv divisions defined.
    if (!(in >> x0 >> z0 >> step >> cols >> rows) || cols == 0 || rows == 0 || cols > 4096 || rows > 4096) return false;
    std::vector<float> heights((cols + 1) * (rows + 1), 0.0f);
    // The next word may be "heights" or already the start of the material clause. In the latter
    // case the stream goes back to mark, so that Materials reads the word itself. At the end of
    // the line there is no word to give back, and Materials finds none either.
    std::streampos mark = in.tellg();
    std::string word;
    if (in >> word && word == "heights") {
      // Once the word is there, every point needs a height: 2 columns and 1 row take 6.
      for (float& h : heights)
        if (!(in >> h)) return false;
    } else {
      in.clear();
      in.seekg(mark);
    }
    for (std::uint32_t j = 0; j <= rows; ++j) {
      for (std::uint32_t i = 0; i <= cols; ++i) {
        m->positions.insert(m->positions.end(), {x0 + step * i, heights[j * (cols + 1) + i], z0 + step * j});
        m->uvs.insert(m->uvs.end(), {static_cast<float>(i) / cols, static_cast<float>(j) / rows});
      }
    }
    for (std::uint32_t j = 0; j < rows; ++j) {
      for (std::uint32_t i = 0; i < cols; ++i) {
        // p is the cell's point with the lowest x and z. With 2 columns, the first cell of row 1
        // has p = 3 and the face 3 6 7 4.
        const std::uint32_t p = j * (cols + 1) + i;
        m->faces.push_back({p, p + cols + 1, p + cols + 2, p + 1});
      }
    }
    return true;
  }

  static void WriteMaterial(XWriter& w, const Material& m) {
    w.Open("Material", m.name);
    w.Floats({m.rgba[0], m.rgba[1], m.rgba[2], m.rgba[3]});
    w.Floats({m.power});
    w.Floats({m.specular[0], m.specular[1], m.specular[2]});
    w.Floats({m.emissive[0], m.emissive[1], m.emissive[2]});
    if (!m.texture.empty()) {
      w.Open("TextureFilename");
      w.String(m.texture);
      w.Close();
    }
    w.Close();
  }

  // Each face goes out as its size and then its indices, so a first quad reads 4 0 1 2 3.
  static void WritePolygons(XWriter& w, const std::vector<std::vector<std::uint32_t>>& faces) {
    w.Dwords({static_cast<std::uint32_t>(faces.size())});
    for (const auto& f : faces) {
      std::vector<std::uint32_t> row{static_cast<std::uint32_t>(f.size())};
      row.insert(row.end(), f.begin(), f.end());
      w.Dwords(row, true);
    }
    w.EndArray();
  }

  // Points and faces are the mesh's own data and come first; the rest follows as nested objects,
  // each left out when its list is empty.
  void WriteMesh(XWriter& w, const Mesh& m) const {
    w.Open("Mesh", m.name);
    w.Dwords({static_cast<std::uint32_t>(m.positions.size() / 3)});
    for (std::size_t i = 0; i < m.positions.size(); i += 3)
      w.Floats({m.positions[i], m.positions[i + 1], m.positions[i + 2]}, true);
    w.EndArray();
    WritePolygons(w, m.faces);
    if (!m.normals.empty()) {
      w.Open("MeshNormals");
      w.Dwords({static_cast<std::uint32_t>(m.normals.size() / 3)});
      for (std::size_t i = 0; i < m.normals.size(); i += 3)
        w.Floats({m.normals[i], m.normals[i + 1], m.normals[i + 2]}, true);
      w.EndArray();
      WritePolygons(w, m.normal_faces);
      w.Close();
    }
    if (!m.uvs.empty()) {
      w.Open("MeshTextureCoords");
      w.Dwords({static_cast<std::uint32_t>(m.uvs.size() / 2)});
      for (std::size_t i = 0; i < m.uvs.size(); i += 2) w.Floats({m.uvs[i], m.uvs[i + 1]}, true);
      w.EndArray();
      w.Close();
    }
    if (!m.materials.empty()) {
      w.Open("MeshMaterialList");
      w.Dwords({static_cast<std::uint32_t>(m.materials.size()), static_cast<std::uint32_t>(m.face_materials.size())});
      w.Dwords(m.face_materials);
      for (const std::string& name : m.materials) w.Reference(name);
      w.Close();
    }
    if (!m.skins.empty()) {
      w.Open("XSkinMeshHeader");
      w.Dwords({4, 4, static_cast<std::uint32_t>(m.skins.size())});
      w.Close();
    }
    for (const Skin& s : m.skins) {
      w.Open("SkinWeights");
      w.String(s.frame);
      w.Dwords({static_cast<std::uint32_t>(s.vertices.size())});
      w.Dwords(s.vertices);
      w.Floats(s.weights);
      // A 4 x 4 matrix row by row: no rotation or scaling, and the translation in the last row.
      w.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, s.offset[0], s.offset[1], s.offset[2], 1});
      w.Close();
    }
    w.Close();
  }

  // Children are written inside their parent's braces, so a child's translation is relative to the
  // parent.
  void WriteFrame(XWriter& w, const Frame& f) const {
    w.Open("Frame", f.name);
    w.Open("FrameTransformMatrix");
    w.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, f.translate[0], f.translate[1], f.translate[2], 1});
    w.Close();
    for (const Mesh& m : f.meshes) WriteMesh(w, m);
    for (const auto& c : f.children) WriteFrame(w, *c);
    w.Close();
  }

  int line_ = 0;
  std::vector<Material> materials_;
  // Collects what stands outside any frame. It has no name, and only its contents are written.
  Frame root_;
  std::vector<Key> keys_;
  std::uint32_t ticks_ = 0;
};

}  // namespace

// out is assigned only on success and error only on failure.
bool BuildXFile(const std::string& source, XForm form, std::vector<std::uint8_t>* out, std::string* error) {
  Parser p;
  if (!p.Parse(source, error)) return false;
  XWriter w(form);
  p.Write(w);
  *out = w.Finish();
  return true;
}

}  // namespace meshgen

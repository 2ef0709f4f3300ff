/*
 * Builds a scene from the object tree in one pass after indexing the named objects, so a reference
 * may point forwards or to a nested object. Build walks the top-level objects and the Read methods
 * descend into their children, taking each object's numbers and strings through a Cursor in file
 * order. All of them share one error string, which keeps the first reason, and pass false up to
 * BuildScene, so a failed scene may be partly filled. ReadMesh first gathers a mesh's parts by
 * file vertex and then renumbers them together.
 */
#include "device/xfile/x_scene.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string>

namespace xfile {
namespace {

// A mesh's vertices at most: far beyond any model a game folder holds (a few thousand), and short of
// the millions a small compressed file can inflate to.
constexpr DWORD kMaxMeshVertices = 1u << 18;

// Type names match in any case, while the object names in named_ must match exactly.
bool Is(const Object& o, const char* type) { return strcasecmp(o.type.c_str(), type) == 0; }

// Reads an object's data in order, checking every count against what is left.
class Cursor {
 public:
  Cursor(const Object& o, std::string* error) : o_(o), error_(error) {}

  std::size_t Left() const { return o_.data.size() - at_; }
  // Keeps the first reason and puts the object before it, as in: Mesh "Body": data ends early.
  bool Fail(const std::string& what) {
    if (error_->empty()) *error_ = o_.type + (o_.name.empty() ? "" : " \"" + o_.name + "\"") + ": " + what;
    return false;
  }
  bool Number(double* v) {
    if (at_ >= o_.data.size()) return Fail("data ends early");
    const Item& item = o_.data[at_++];
    if (item.string >= 0) return Fail("a string where a number belongs");
    *v = item.number;
    return true;
  }
  bool Float(float* v) {
    double d = 0.0;
    if (!Number(&d)) return false;
    // A value no float holds (or NaN, or an infinity) would reach the geometry as a broken number.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return Fail("a number beyond the float range");
    *v = static_cast<float>(d);
    return true;
  }
  // Items do not tell integers from floats, so 3.0 passes as 3 and 2.5 is refused. The range is
  // tested before the cast, which is undefined for a double that does not fit; NaN fails because
  // it differs from its own floor.
  bool Dword(DWORD* v) {
    double d = 0.0;
    if (!Number(&d)) return false;
    if (d < 0) return Fail("negative count or index");
    if (d > 4294967295.0 || d != std::floor(d)) return Fail("not a whole number");
    *v = static_cast<DWORD>(d);
    return true;
  }
  // A count of elements of `items` data each, no more than the data left.
  bool Count(DWORD* n, std::size_t items) {
    if (!Dword(n)) return false;
    // Left() no longer includes the count itself. Widening to 64 bits keeps the product from
    // wrapping: 4 vertices of 3 numbers need 12 data, so 11 left is refused. Callers resize after
    // this test, which ties the memory to the data present.
    if (static_cast<std::uint64_t>(*n) * items > Left()) return Fail("count larger than the data left");
    return true;
  }
  bool String(std::string* s) {
    if (at_ >= o_.data.size() || o_.data[at_].string < 0) return Fail("a string is missing");
    *s = o_.strings[static_cast<std::size_t>(o_.data[at_++].string)];
    return true;
  }
  // Fills n adjacent floats. Callers pass the first member of a vector or matrix and rely on the
  // members lying side by side, so a matrix is read row by row from _11.
  bool Floats(float* out, int n) {
    for (int i = 0; i < n; ++i)
      if (!Float(&out[i])) return false;
    return true;
  }

 private:
  const Object& o_;
  std::string* error_;
  std::size_t at_ = 0;
};

class Builder {
 public:
  Builder(const Tree& tree, std::string* error) : tree_(tree), error_(error) {
    for (const Object& o : tree.objects) Index(o);
  }

  bool Build(Scene* scene) {
    D3DXMatrixIdentity(&scene->root.transform);
    for (const Object& o : tree_.objects) {
      if (Is(o, "Frame")) {
        Frame f;
        if (!ReadFrame(o, &f)) return false;
        scene->root.children.push_back(std::move(f));
      } else if (Is(o, "Mesh")) {
        Mesh m;
        if (!ReadMesh(o, &m)) return false;
        scene->root.meshes.push_back(std::move(m));
      } else if (Is(o, "AnimationSet")) {
        AnimationSet set;
        if (!ReadAnimationSet(o, &set)) return false;
        scene->animation_sets.push_back(std::move(set));
      } else if (Is(o, "AnimTicksPerSecond")) {
        Cursor c(o, error_);
        if (!c.Dword(&scene->ticks_per_second)) return false;
      } else if (!CheckReferences(o)) {
        return false;
      }
    }
    return true;
  }

 private:
  void Index(const Object& o) {
    // References are left out so that none can resolve to itself. emplace keeps the first object
    // of a repeated name, and the pointers stay good only while the tree is neither changed nor
    // destroyed.
    if (!o.reference && !o.name.empty()) named_.emplace(o.name, &o);
    for (const Object& c : o.children) Index(c);
  }

  bool Fail(const std::string& what) {
    if (error_->empty()) *error_ = what;
    return false;
  }

  const Object* Resolve(const Object& ref) {
    auto it = named_.find(ref.name);
    if (it == named_.end()) {
      Fail("reference to nothing: \"" + ref.name + "\"");
      return nullptr;
    }
    return it->second;
  }

  // Objects not understood are skipped, but their references must still point somewhere.
  bool CheckReferences(const Object& o) {
    // Goes down through nested objects but does not follow a reference into its target, so
    // references that form a cycle cannot loop.
    for (const Object& c : o.children) {
      if (c.reference ? !Resolve(c) : !CheckReferences(c)) return false;
    }
    return true;
  }

  bool ReadFrame(const Object& o, Frame* f) {
    f->name = o.name;
    D3DXMatrixIdentity(&f->transform);
    for (const Object& c : o.children) {
      if (c.reference) {
        if (!Resolve(c)) return false;
      } else if (Is(c, "FrameTransformMatrix")) {
        Cursor cur(c, error_);
        if (!cur.Floats(&f->transform._11, 16)) return false;
      } else if (Is(c, "Mesh")) {
        Mesh m;
        if (!ReadMesh(c, &m)) return false;
        f->meshes.push_back(std::move(m));
      } else if (Is(c, "Frame")) {
        Frame child;
        if (!ReadFrame(c, &child)) return false;
        f->children.push_back(std::move(child));
      } else if (!CheckReferences(c)) {
        return false;
      }
    }
    return true;
  }

  bool ReadMaterial(const Object& o, Material* m) {
    Cursor c(o, error_);
    D3DMATERIAL9& d = m->material;
    float face[4], spec[3], emis[3];
    // Eleven numbers in fixed order: four of face colour, the power, three specular, three
    // emissive. The last two colours carry no alpha, so 1 is supplied below.
    if (!c.Floats(face, 4) || !c.Float(&d.Power) || !c.Floats(spec, 3) || !c.Floats(emis, 3)) return false;
    d.Diffuse = D3DCOLORVALUE{face[0], face[1], face[2], face[3]};
    d.Ambient = d.Diffuse;
    d.Specular = D3DCOLORVALUE{spec[0], spec[1], spec[2], 1.0f};
    d.Emissive = D3DCOLORVALUE{emis[0], emis[1], emis[2], 1.0f};
    for (const Object& t : o.children) {
      if (t.reference) {
        if (!Resolve(t)) return false;
      } else if (Is(t, "TextureFilename")) {
        Cursor tc(t, error_);
        if (!tc.String(&m->texture)) return false;
      }
    }
    return true;
  }

  // One polygon list: count, then per polygon its corner count and corners below `limit`.
  bool ReadPolygons(Cursor& c, DWORD limit, std::vector<std::vector<DWORD>>* polygons) {
    DWORD n;
    // Each polygon takes at least its own corner count, hence one datum apiece. The cursor is the
    // caller's and is left after the last polygon.
    if (!c.Count(&n, 1)) return false;
    polygons->resize(n);
    for (auto& poly : *polygons) {
      DWORD corners;
      if (!c.Count(&corners, 1)) return false;
      if (corners < 3) return c.Fail("a face with fewer than three corners");
      poly.resize(corners);
      for (DWORD& v : poly) {
        if (!c.Dword(&v)) return false;
        if (v >= limit) return c.Fail("index " + std::to_string(v) + " past the count " + std::to_string(limit));
      }
    }
    return true;
  }

  // Reads vertices and faces, then the children in whatever order they come, all in file vertex
  // numbers. After that, corners are turned into new vertices, faces sorted and vertices
  // renumbered; the skin weights move over last, since they need the final numbers.
  bool ReadMesh(const Object& o, Mesh* out) {
    out->name = o.name;
    Cursor c(o, error_);
    DWORD nv;
    if (!c.Count(&nv, 3)) return false;
    if (nv > kMaxMeshVertices)
      return c.Fail(std::to_string(nv) + " vertices, more than the " + std::to_string(kMaxMeshVertices) +
                    " a mesh may hold");
    std::vector<D3DXVECTOR3> positions(nv);
    for (auto& p : positions)
      if (!c.Floats(&p.x, 3)) return false;
    std::vector<std::vector<DWORD>> faces;
    if (!ReadPolygons(c, nv, &faces)) return false;
    if (faces.empty() || nv == 0) return c.Fail("no faces or no vertices");

    std::vector<D3DXVECTOR3> normals;
    std::vector<std::vector<DWORD>> normal_faces;
    std::vector<D3DXVECTOR2> uvs;
    std::vector<D3DCOLOR> colors;
    std::vector<DWORD> face_materials;
    bool has_colors = false;
    for (const Object& ch : o.children) {
      if (ch.reference) {
        if (!Resolve(ch)) return false;
        continue;
      }
      Cursor cc(ch, error_);
      if (Is(ch, "MeshNormals")) {
        DWORD nn;
        if (!cc.Count(&nn, 3)) return false;
        normals.resize(nn);
        for (auto& n : normals)
          if (!cc.Floats(&n.x, 3)) return false;
        if (!ReadPolygons(cc, nn, &normal_faces)) return false;
        // The lookup normal_faces[f][k] below uses the mesh's own face and corner numbers, so both
        // lists must agree in shape.
        if (normal_faces.size() != faces.size()) return cc.Fail("normal faces do not match the mesh faces");
        for (std::size_t f = 0; f < faces.size(); ++f)
          if (normal_faces[f].size() != faces[f].size()) return cc.Fail("a normal face has another corner count");
      } else if (Is(ch, "MeshTextureCoords")) {
        DWORD n;
        if (!cc.Count(&n, 2)) return false;
        // Extra coordinates are read and then cut off; too few would leave uvs[p] out of range.
        if (n < nv) return cc.Fail("fewer texture coordinates than vertices");
        uvs.resize(n);
        for (auto& uv : uvs)
          if (!cc.Floats(&uv.x, 2)) return false;
        uvs.resize(nv);
      } else if (Is(ch, "MeshVertexColors")) {
        DWORD n;
        if (!cc.Count(&n, 5)) return false;
        // Vertices the list does not mention stay opaque white; a vertex listed twice takes its
        // last colour.
        colors.assign(nv, 0xFFFFFFFFu);
        has_colors = true;
        for (DWORD i = 0; i < n; ++i) {
          DWORD v;
          float rgba[4];
          if (!cc.Dword(&v) || !cc.Floats(rgba, 4)) return false;
          if (v >= nv) return cc.Fail("colour of vertex " + std::to_string(v) + " past the count");
          // Clamps to 0..1 and rounds to a byte: 0.5 gives 127.5, rounded to 128. The packing is
          // alpha, red, green, blue from the top, so opaque red becomes 0xFFFF0000.
          auto byte = [](float f) { return static_cast<DWORD>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
          colors[v] = byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
        }
      } else if (Is(ch, "MeshMaterialList")) {
        DWORD nm, nf;
        if (!cc.Dword(&nm) || !cc.Count(&nf, 1)) return false;
        if (nf > faces.size()) return cc.Fail("more face materials than faces");
        face_materials.resize(nf);
        for (DWORD& m : face_materials) {
          if (!cc.Dword(&m)) return false;
          if (m >= nm) return cc.Fail("material index " + std::to_string(m) + " past the list");
        }
        for (const Object& mo : ch.children) {
          // A material may stand inline or be referenced by name; other child types are passed
          // over and do not count.
          const Object* mat = mo.reference ? Resolve(mo) : &mo;
          if (!mat) return false;
          if (!Is(*mat, "Material")) continue;
          Material m;
          if (!ReadMaterial(*mat, &m)) return false;
          out->materials.push_back(std::move(m));
        }
        // Equality makes each index checked against nm above valid in materials too.
        if (out->materials.size() != nm) return cc.Fail("the list names another number of materials");
      } else if (Is(ch, "SkinWeights")) {
        SkinBone b;
        DWORD n;
        if (!cc.String(&b.frame) || !cc.Count(&n, 2)) return false;
        b.vertices.resize(n);
        b.weights.resize(n);
        for (DWORD& v : b.vertices) {
          if (!cc.Dword(&v)) return false;
          if (v >= nv) return cc.Fail("weighted vertex " + std::to_string(v) + " past the count");
        }
        for (float& w : b.weights)
          if (!cc.Float(&w)) return false;
        if (!cc.Floats(&b.offset._11, 16)) return false;
        out->bones.push_back(std::move(b));
      } else if (Is(ch, "XSkinMeshHeader")) {
        DWORD bones;
        if (!cc.Dword(&out->max_vertex_influences) || !cc.Dword(&out->max_face_influences) || !cc.Dword(&bones))
          return false;
        out->has_skin_header = true;
      } else if (!CheckReferences(ch)) {
        return false;
      }
    }

    // Corners become vertices: one per (position, normal) pair. Most positions have one normal: the
    // first pair of each position is kept beside it, the others in a map.
    const DWORD no_normal = 0xFFFFFFFF;
    // With no normals each position is asked for with no_normal, so it gives one vertex and the
    // map stays empty.
    std::vector<DWORD> first_normal(nv, no_normal), first_vertex(nv, no_normal);
    std::map<std::pair<DWORD, DWORD>, DWORD> more;
    std::vector<std::pair<DWORD, DWORD>> sources;  // (position, normal) of each new vertex
    sources.reserve(nv);
    // A vertex number is its place in sources. If (5, 2) comes first it gets 0, and later calls
    // with it return 0; (5, 7) then goes to the map and gets 1.
    auto vertex_of = [&](DWORD p, DWORD n) {
      if (first_vertex[p] == no_normal) {
        first_normal[p] = n, first_vertex[p] = static_cast<DWORD>(sources.size());
        sources.emplace_back(p, n);
      }
      if (first_normal[p] == n) return first_vertex[p];
      auto [it, added] = more.emplace(std::make_pair(p, n), static_cast<DWORD>(sources.size()));
      if (added) sources.emplace_back(p, n);
      return it->second;
    };
    struct Tri {
      DWORD v[3];
      DWORD material;
    };
    std::vector<Tri> tris;
    tris.reserve(faces.size() * 2);
    std::vector<DWORD> corner;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const auto& poly = faces[f];
      DWORD material = 0;
      // A list shorter than the faces repeats its last entry: with entries 0, 1 and five faces,
      // faces 1 to 4 use material 1. An empty list means material 0.
      if (!face_materials.empty()) material = face_materials[std::min(f, face_materials.size() - 1)];
      corner.resize(poly.size());
      for (std::size_t k = 0; k < poly.size(); ++k)
        corner[k] = vertex_of(poly[k], normals.empty() ? no_normal : normal_faces[f][k]);
      // Fans from corner 0: a quad gives (0, 1, 2) and (0, 2, 3), and n corners give n - 2
      // triangles. Every corner lands in a triangle, so every vertex in sources is used.
      for (std::size_t k = 1; k + 1 < poly.size(); ++k)
        tris.push_back(Tri{{corner[0], corner[k], corner[k + 1]}, material});
    }
    // Faces of one material become one run in attributes; the stable sort keeps their file order
    // within it.
    std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.material < b.material; });
    // Vertices in order of first use by the sorted faces.
    std::vector<DWORD> renumber(sources.size(), no_normal);
    std::vector<DWORD> order;
    order.reserve(sources.size());
    for (Tri& t : tris) {
      for (DWORD& v : t.v) {
        // order maps new numbers to old, and renumber the other way. A first triangle (4, 2, 7)
        // becomes (0, 1, 2), with order holding 4, 2, 7.
        if (renumber[v] == no_normal) renumber[v] = static_cast<DWORD>(order.size()), order.push_back(v);
        v = renumber[v];
      }
      out->indices.insert(out->indices.end(), t.v, t.v + 3);
      out->attributes.push_back(t.material);
    }
    const std::size_t n = order.size();
    out->positions.resize(n);
    if (!normals.empty()) out->normals.resize(n);
    if (!uvs.empty()) out->uvs.resize(n);
    if (has_colors) out->colors.resize(n);
    // A position split by normals has several entries here; one that no face uses has none.
    std::vector<std::vector<DWORD>> made_from(nv);  // new vertices of each file vertex
    for (std::size_t i = 0; i < n; ++i) {
      const auto [p, nrm] = sources[order[i]];
      out->positions[i] = positions[p];
      if (!normals.empty()) out->normals[i] = normals[nrm];
      if (!uvs.empty()) out->uvs[i] = uvs[p];
      if (has_colors) out->colors[i] = colors[p];
      made_from[p].push_back(static_cast<DWORD>(i));
    }
    for (SkinBone& b : out->bones) {
      // The copy keeps the frame name and offset. Weight 0.25 on file vertex 5, made into new
      // vertices 0 and 3, becomes 0.25 on both; a weight on a vertex no face uses disappears.
      SkinBone split = b;
      split.vertices.clear();
      split.weights.clear();
      for (std::size_t i = 0; i < b.vertices.size(); ++i)
        for (DWORD v : made_from[b.vertices[i]]) split.vertices.push_back(v), split.weights.push_back(b.weights[i]);
      b = std::move(split);
    }
    return true;
  }

  bool ReadAnimationSet(const Object& o, AnimationSet* set) {
    set->name = o.name;
    for (const Object& c : o.children) {
      if (c.reference) {
        if (!Resolve(c)) return false;
        continue;
      }
      if (!Is(c, "Animation")) {
        if (!CheckReferences(c)) return false;
        continue;
      }
      Animation a;
      a.name = c.name;
      for (const Object& part : c.children) {
        if (part.reference) {
          const Object* target = Resolve(part);
          if (!target) return false;
          // The animated frame comes from a reference or a nested Frame; if there are several, the
          // last one wins.
          a.frame = target->name;
          continue;
        }
        Cursor pc(part, error_);
        if (Is(part, "AnimationKey")) {
          KeySet ks;
          DWORD nk;
          if (!pc.Dword(&ks.type) || !pc.Count(&nk, 2)) return false;
          // Values per key: 4 for a rotation, 3 for scale or position, 16 for a matrix; 0 marks a
          // type that is refused, such as 3.
          const DWORD want = ks.type == 0 ? 4 : ks.type == 1 || ks.type == 2 ? 3 : ks.type == 4 ? 16 : 0;
          if (want == 0) return pc.Fail("unknown key type " + std::to_string(ks.type));
          ks.keys.resize(nk);
          for (Key& k : ks.keys) {
            DWORD nvals;
            if (!pc.Dword(&k.time) || !pc.Count(&nvals, 1)) return false;
            if (nvals != want) return pc.Fail("a key holds " + std::to_string(nvals) + " values");
            k.values.resize(nvals);
            if (!pc.Floats(k.values.data(), static_cast<int>(nvals))) return false;
          }
          a.key_sets.push_back(std::move(ks));
        } else if (Is(part, "AnimationOptions")) {
          if (!pc.Dword(&a.open_closed) || !pc.Dword(&a.position_quality)) return false;
        } else if (Is(part, "Frame")) {
          a.frame = part.name;
        } else if (!CheckReferences(part)) {
          return false;
        }
      }
      set->animations.push_back(std::move(a));
    }
    return true;
  }

  const Tree& tree_;
  std::string* error_;
  std::map<std::string, const Object*> named_;
};

}  // namespace

bool BuildScene(const Tree& tree, Scene* scene, std::string* error) {
  // Both Fail methods write only into an empty string, so a leftover message would hide the new
  // one. The scene is reset as well, so nothing from an earlier call remains.
  error->clear();
  *scene = Scene{};
  Builder b(tree, error);
  return b.Build(scene);
}

}  // namespace xfile

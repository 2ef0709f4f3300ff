// What an X file holds once its objects are understood: a tree of frames with their matrices and
// meshes, and the animation sets. Meshes are already triangles: polygons fanned, a position whose
// faces name different normals split into one vertex per normal, faces sorted (stably) by material,
// vertices numbered in order of first use; each mesh keeps its skin weights on the new vertices.
// Every count, index, material and reference is checked; the first fault ends the reading.
#pragma once

#include <string>
#include <vector>

#include "device/xfile/x_file_tree.h"
#include "platform/d3d9_types.h"
#include "platform/d3dx9_math.h"

namespace xfile {

struct Material {
  D3DMATERIAL9 material{};  // Ambient = Diffuse: the format has no ambient colour
  std::string texture;      // empty for none
};

struct SkinBone {
  std::string frame;  // the frame the bone moves
  std::vector<DWORD> vertices;
  std::vector<float> weights;
  D3DXMATRIX offset;
};

struct Mesh {
  std::string name;
  std::vector<D3DXVECTOR3> positions;
  std::vector<D3DXVECTOR3> normals;  // per vertex, empty when the file gives none
  std::vector<D3DXVECTOR2> uvs;      // empty when none
  std::vector<D3DCOLOR> colors;      // empty when none
  std::vector<DWORD> indices;        // three per face
  std::vector<DWORD> attributes;     // material of each face, in ascending order
  std::vector<Material> materials;
  std::vector<SkinBone> bones;
  DWORD max_vertex_influences = 0, max_face_influences = 0;
  bool has_skin_header = false;
};

struct Frame {
  std::string name;
  D3DXMATRIX transform;  // relative to the parent
  std::vector<Mesh> meshes;
  std::vector<Frame> children;
};

// One key of an animation: the time in ticks and its values (rotation w, x, y, z; scale or position
// x, y, z; or a 4x4 matrix).
struct Key {
  DWORD time = 0;
  std::vector<float> values;
};

struct KeySet {
  DWORD type = 0;  // 0 rotation, 1 scale, 2 position, 4 matrix
  std::vector<Key> keys;
};

struct Animation {
  std::string name;
  std::string frame;
  std::vector<KeySet> key_sets;
  // AnimationOptions as written (0 closed, 1 open; 0 spline, 1 linear positions); open and linear
  // when the file gives none.
  DWORD open_closed = 1;
  DWORD position_quality = 1;
};

struct AnimationSet {
  std::string name;
  std::vector<Animation> animations;
};

struct Scene {
  Frame root;  // unnamed, identity; the file's top-level frames and meshes are its children
  std::vector<AnimationSet> animation_sets;
  DWORD ticks_per_second = 4800;
};

// Understands the tree; false with the reason in `error` at the first fault.
bool BuildScene(const Tree& tree, Scene* scene, std::string* error);

}  // namespace xfile

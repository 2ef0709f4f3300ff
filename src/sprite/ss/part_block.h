// The per-part state of an articulated figure and its evaluation: for the figure's animation and
// frame, each part's attribute values with keyframe interpolation, its matrix through its parent
// chain, its cell and texture coordinates, vertex colours, opacity and blend kind, whether it is
// drawn, and the order of drawing; then the projection of its vertices to the screen. The player
// owns one block per figure and gives it the animation, the frame and the figure's placement.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/d3dx9_math.h"
#include "sprite/ss/ss_interpolation.h"
#include "sprite/ss/ss_model.h"

namespace articulated {

// The attribute values of one part at one frame, made fresh with defaults at every evaluation.
struct PartValues {
  float x = 0, y = 0, z = 0;                          // y negated
  float rotationX = 0, rotationY = 0, rotationZ = 0;  // radians, turned the drawing's way
  float scaleX = 1, scaleY = 1;
  float alpha = 1;
  float priority = 0;
  bool flipH = false, flipV = false;
  bool hidden = true;
  std::optional<CornerOffsets> corners;
  float pivotX = 0, pivotY = 0;
  float anchorX = 0, anchorY = 0;  // anchor y negated
  std::optional<SsVector2> size;   // made holding NaN, NaN
  bool imageFlipH = false, imageFlipV = false;
  std::optional<std::array<float, 5>> uv;  // offset x, y, rotation, scale x, y
  float boundingRadius = std::numeric_limits<float>::quiet_NaN();
  D3DXMATRIX local;
};

// A vertex as the parts are drawn: pre-transformed position, colour, texture coordinates.
struct PartVertex {
  float x = 0, y = 0, z = 0, rhw = 1.0f;
  std::uint32_t color = 0xFFFFFFFFu;
  float u = 0, v = 0;
};
static_assert(sizeof(PartVertex) == 28, "a part vertex is 28 bytes");

struct PartState {
  const SsPart* part = nullptr;
  PartState* parent = nullptr;
  const SsPartAnime* partAnime = nullptr;
  int cellMapIndex = 0;
  const SsCellMap* cellMap = nullptr;
  const SsCell* cell = nullptr;
  const SsKeyframe* appliedCellKey = nullptr;
  PartValues* values = nullptr;  // during an evaluation only
  const float* inheritRates = nullptr;
  int index = -1;
  int blendKind = 0;  // 0 invalid, 1 mix, 4 mul, 2 add, 3 sub
  float opacity = 1.0f;
  std::unique_ptr<VertexColorRecord> vertexColor;
  D3DXMATRIX cellMatrix;
  std::array<D3DXVECTOR3, 5> local{};  // four corners (LT, RT, LB, RB) and a centre
  std::array<PartVertex, 5> vertices{};
  bool hasCentre = false;  // drawn as four triangles around the centre instead of two
};

// Where the figure stands, as the player gives it to the projection.
struct FigurePlacement {
  D3DXMATRIX world;
  float screenZ = 0.0f;
  bool mode3D = false;
  D3DXPLANE figurePlane{0, 0, 1, 0};
};

class PartBlock {
 public:
  // Clears the states and the draw list, then makes one state per part animation with a part,
  // each after its parent's. Marks the parts dirty.
  void BuildStates(const SsAnimation* animation);
  // Evaluates every part at `frame` (when the parts are dirty); marks the projection dirty when there
  // are states.
  void Evaluate(const SsAnimePack& pack, const SsAnimation& animation, int frame);
  // The vertex colours of every drawn part, from the figure's colour and opacity.
  void UpdateVertexColors();
  // Transforms the drawn parts' positions by the figure's world matrix into their screen vertices.
  void Project(const FigurePlacement& placement);

  std::vector<std::unique_ptr<PartState>> states;
  std::vector<PartState*> drawList;  // drawn first to last
  const int* blendRemap = nullptr;   // entry k-1 replaces blend kind k when not 0
  std::uint32_t silhouetteColor = 0;
  std::uint32_t color = 0xFFFFFFFFu;
  float opacity = 1.0f;
  float groundHeight = std::numeric_limits<float>::quiet_NaN();
  int projectionGeneration = 0;
  bool visible = true;
  bool partsDirty = false;
  bool projectionDirty = false;

 private:
  void EvaluatePart(PartState& state, const SsAnimePack& pack, int frame);
  void ApplyAttribute(PartState& state, const SsAnimePack& pack, const SsAttribute& attribute, int frame);
  void ApplyCell(PartState& state, const SsAnimePack& pack, const SsKeyframe& key);
  void PlacePart(PartState& state);

  // The plane y = ground height, rebuilt when the height changes.
  float groundPlaneHeight_ = std::numeric_limits<float>::quiet_NaN();
  D3DXPLANE groundPlane_{0, 1, 0, 0};
};

// The colour of the parts' vertices: the figure's colour and opacity with the part's opacity and
// vertex-colour record.
void ApplyVertexColors(PartState& state, std::uint32_t figure_color, float figure_opacity);

// The drawing order's key of a priority: floor(priority + 0.001).
float PriorityKey(float priority);

}  // namespace articulated

/*
 * Turns one frame of an articulated animation into coloured, textured vertices in drawing order.
 * BuildStates orders the part states so that a parent precedes its children; Evaluate then walks
 * them once, reading keyframes into temporary values and composing matrix, opacity and visibility
 * from the parent's finished results. Shown parts enter the draw list with positions in the
 * figure's own space, which Project carries to the screen, so a moved figure needs no new
 * evaluation. UpdateVertexColors likewise works from what the last evaluation left in the states.
 * The temporary values come from a pool that the blocks share under a lock.
 */
#include "sprite/ss/part_block.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/critical_section.h"
#include "device/d3d/d3d_application.h"
#include "sprite/ss/project_cache.h"

namespace articulated {
namespace {

// Degrees to the drawing's radians: the files turn the other way.
constexpr float kDegreesToDrawing = -0.01745329238474369f;

// Emptied values arrays kept for the next evaluation, so that steady playing allocates none.
struct ValuesPool {
  CCriticalSection lock;
  std::vector<std::vector<PartValues>> arrays;
};

ValuesPool& Pool() {
  static ValuesPool pool;
  return pool;
}

// Pooled arrays are empty but keep their capacity, so the resize below default-constructs each
// element and allocates only when the array has to grow.
std::vector<PartValues> TakeValues(std::size_t count) {
  std::vector<PartValues> values;
  {
    ValuesPool& pool = Pool();
    CCriticalSection::CLock hold(pool.lock);
    if (!pool.arrays.empty()) {
      values = std::move(pool.arrays.back());
      pool.arrays.pop_back();
    }
  }
  values.resize(count);
  return values;
}

void GiveValues(std::vector<PartValues> values) {
  // Without this the next TakeValues would resize over old elements and an evaluation would start
  // from another figure's values instead of the defaults.
  values.clear();
  ValuesPool& pool = Pool();
  CCriticalSection::CLock hold(pool.lock);
  pool.arrays.push_back(std::move(values));
}

D3DXMATRIX Scaling(float x, float y) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, x, y, 1.0f);
  return m;
}

D3DXMATRIX Translation(float x, float y, float z = 0.0f) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

// The centre of the smallest circle around the points; false when there is none (not numbers).
bool SmallestCircleCentre(const std::array<D3DXVECTOR2, 4>& points, D3DXVECTOR2* centre) {
  float best = INFINITY;
  // The smallest enclosing circle is fixed either by two points as its diameter or by three points
  // on its rim. So each pair's midpoint and each triple's circumcentre is tried, with the distance
  // to the farthest point as its radius, and the smallest wins. For a 40 by 30 rectangle the
  // diagonal's midpoint (20, 15) wins with radius 25.
  auto consider = [&](D3DXVECTOR2 c) {
    float radius = 0.0f;
    for (const D3DXVECTOR2& p : points) {
      const D3DXVECTOR2 d = p - c;
      radius = std::max(radius, D3DXVec2Length(&d));
    }
    if (radius < best) {
      best = radius;
      *centre = c;
    }
  };
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = i + 1; j < 4; ++j) consider((points[i] + points[j]) * 0.5f);
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = i + 1; j < 4; ++j)
      for (std::size_t k = j + 1; k < 4; ++k) {
        const D3DXVECTOR2 a = points[i], b = points[j], c = points[k];
        const float d = 2.0f * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        // Three points on one line have no circumcircle, and d is the divisor below; the pair
        // midpoints already cover that case.
        if (d == 0.0f) continue;
        const float a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
        consider({(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                  (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d});
      }
  return std::isfinite(best);
}

std::uint8_t ColorByte(float x) {
  if (x >= 1.0f) return 255;
  // Written as a negated comparison so that NaN also gives 0 and doesn't reach the cast. In
  // between, values round to nearest: 0.5 gives floor(127.5 + 0.5) = 128.
  if (!(x > 0.0f)) return 0;
  return static_cast<std::uint8_t>(std::floor(x * 255.0f + 0.5f));
}

// Channels in the 0 to 1 scale, which may run outside it while colours are combined; Pack does the
// clamping.
struct Rgba {
  float r, g, b, a;
};

// Alpha goes in the top byte, then red, green and blue, so opaque red packs to 0xFFFF0000.
std::uint32_t Pack(const Rgba& c) {
  return static_cast<std::uint32_t>(ColorByte(c.a)) << 24 | static_cast<std::uint32_t>(ColorByte(c.r)) << 16 |
         static_cast<std::uint32_t>(ColorByte(c.g)) << 8 | ColorByte(c.b);
}

// The numbers are those of PartState::blendKind, and blendRemap is indexed by them less one, so
// they can't be renumbered here alone.
int BlendKind(SsAlphaBlend blend) {
  switch (blend) {
    case SsAlphaBlend::kMix:
      return 1;
    case SsAlphaBlend::kMul:
      return 4;
    case SsAlphaBlend::kAdd:
      return 2;
    case SsAlphaBlend::kSub:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

// The small addition lets an interpolated priority that falls just short of a whole number count
// as that number: 2.9995 gives 3, while 2.5 still gives 2.
float PriorityKey(float priority) { return std::floor(priority + 0.001f); }

// Without a record all five vertices take the figure's colour with scaled alpha. With one, each
// entry is combined with the figure's colour, either once for the whole part or once per corner.
// It reads only what stays in the state after an evaluation, so UpdateVertexColors can call it
// again later.
void ApplyVertexColors(PartState& state, std::uint32_t figure_color, float figure_opacity) {
  const float a = state.opacity * figure_opacity;
  if (!state.vertexColor) {
    std::uint32_t c = figure_color;
    if (a != 1.0f) {
      // Figure alpha 128 at opacity 0.5 becomes floor(64.5) = 64. The clamp on the next line also
      // turns NaN into 0 before the conversion.
      const float alpha = std::floor(static_cast<float>(figure_color >> 24) * a + 0.5f);
      const std::uint32_t byte = alpha >= 255.0f ? 255u : (alpha > 0.0f ? static_cast<std::uint32_t>(alpha) : 0u);
      c = (c & 0x00FFFFFFu) | byte << 24;
    }
    for (PartVertex& v : state.vertices) v.color = c;
    return;
  }
  const Rgba base{static_cast<float>((figure_color >> 16) & 0xFF) / 255.0f,
                  static_cast<float>((figure_color >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(figure_color & 0xFF) / 255.0f, static_cast<float>(figure_color >> 24) / 255.0f};
  const VertexColorRecord& record = *state.vertexColor;
  auto combine = [&](const VertexColorRecord::Entry& e) {
    const float rate = e.rate;
    const Rgba v{e.red * rate, e.green * rate, e.blue * rate, e.alpha * rate};
    Rgba out{};
    // The kinds count as BlendKind's do: 2 adds, 3 subtracts, 4 multiplies, and others mix. The
    // entry is already weighted by its rate, so mixing adds only the remaining share of the base:
    // red 1 at rate 0.5 over base red 0.5 gives 0.5 + 0.25 = 0.75.
    switch (record.blendType) {
      case 2:
        out = {v.r + base.r, v.g + base.g, v.b + base.b, v.a + base.a};
        break;
      case 3:
        out = {base.r - v.r, base.g - v.g, base.b - v.b, base.a - v.a};
        break;
      case 4:
        out = {v.r * base.r, v.g * base.g, v.b * base.b, v.a * base.a};
        break;
      default:
        out = {v.r + (1 - rate) * base.r, v.g + (1 - rate) * base.g, v.b + (1 - rate) * base.b,
               v.a + (1 - rate) * base.a};
        break;
    }
    // Opacity is applied after the blend, so it fades the result alike whichever kind was used.
    out.a *= a;
    return out;
  };
  // Any target but 1 colours the whole part from the first entry; target 1 gives each corner its
  // own.
  if (record.target != 1) {
    const std::uint32_t c = Pack(combine(record.entries[0]));
    for (PartVertex& v : state.vertices) v.color = c;
    return;
  }
  Rgba sum{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const Rgba c = combine(record.entries[i]);
    state.vertices[i].color = Pack(c);
    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
  }
  // The centre averages the unclamped corner colours. Corner reds of 1.5, 0.5, 0 and 0 give 0.5
  // here, where averaging the clamped ones would give 0.375.
  state.vertices[4].color = Pack({sum.r / 4, sum.g / 4, sum.b / 4, sum.a / 4});
}

void PartBlock::BuildStates(const SsAnimation* animation) {
  // The draw list points into the states, so the two must be emptied together.
  states.clear();
  drawList.clear();
  partsDirty = true;
  if (!animation) return;
  const auto& animes = animation->partAnimes;
  const std::size_t n = animes.size();
  std::unordered_map<const SsPartAnime*, std::size_t> position;
  for (std::size_t i = 0; i < n; ++i) position.emplace(animes[i].get(), i);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> parent_at(n, kNone);
  for (std::size_t i = 0; i < n; ++i) {
    const auto parent = animes[i]->part && animes[i]->parent ? position.find(animes[i]->parent) : position.end();
    if (parent != position.end()) parent_at[i] = parent->second;
  }
  // States follow passes over the part animations in file order: each pass handles every one whose
  // parent (if it has one) was handled before it, in this pass or an earlier one, until a pass
  // defers nothing or handles nothing (a cycle of parents in a broken file, whose part animations
  // and those below them then get no state). A part animation's pass is thus its parent's when it
  // comes after the parent, else the one after; working the passes out so keeps a long chain from
  // costing a pass per link.
  constexpr std::size_t kWalking = static_cast<std::size_t>(-2);
  std::vector<std::size_t> pass(n, 0);  // 0: not worked out yet
  std::vector<std::size_t> chain;
  for (std::size_t i = 0; i < n; ++i) {
    chain.clear();
    std::size_t at = i;
    // Climbs from i to the first ancestor whose pass is known or that has no parent, marking the
    // way. Meeting a mark again means a cycle, and the loop stops there because a mark isn't 0.
    while (pass[at] == 0 && parent_at[at] != kNone) {
      pass[at] = kWalking;
      chain.push_back(at);
      at = parent_at[at];
    }
    std::size_t above = pass[at] == 0 ? 1 : pass[at];  // a root comes in the first pass
    if (pass[at] == 0) pass[at] = above;
    // Passes are handed out from the top of the chain down to i. If part animation 0 has parent 1
    // and 1 is a root, 1 gets pass 1 and 0, standing before its parent, gets pass 2. A cycle or an
    // excluded ancestor spreads kNone down the whole chain.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
      if (above != kNone && above != kWalking)
        above += parent_at[*link] < *link ? 0 : 1;
      else
        above = kNone;
      pass[*link] = above;
    }
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i)
    if (pass[i] != kNone) order.push_back(i);
  // Stability matters: a parent earlier in the file can share its child's pass, and only the kept
  // file order then puts it first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pass[a] < pass[b]; });
  std::vector<PartState*> state_of(n, nullptr);
  for (const std::size_t i : order) {
    const SsPartAnime* anime = animes[i].get();
    if (!anime->part) continue;
    auto state = std::make_unique<PartState>();
    state->part = anime->part;
    state->partAnime = anime;
    // The sort has placed the parent earlier, so its state exists by now. A parent that got no
    // state leaves this one a root.
    state->parent = parent_at[i] != kNone ? state_of[parent_at[i]] : nullptr;
    state->index = static_cast<int>(states.size());
    D3DXMatrixIdentity(&state->cellMatrix);
    state_of[i] = state.get();
    states.push_back(std::move(state));
  }
}

// Looks for the named cell in the current map, then in the map the key names, then in every map of
// the pack in order. If none has it, the state keeps the cell it had.
void PartBlock::ApplyCell(PartState& state, const SsAnimePack& pack, const SsKeyframe& key) {
  int map_id = -1;
  if (key.value.get_map()) {
    const any::CAny id = any::CAny::to_int64(key.value.member("mapId"));
    // Clamped before narrowing, so a huge id can't wrap round into a valid index. A missing id
    // stays -1, which goes on to the search of all maps.
    if (const std::int64_t* i = id.get_int64()) map_id = static_cast<int>(std::clamp<std::int64_t>(*i, -1, 1 << 30));
  }
  const std::string name = SsValueText(key.value, "name");
  if (state.cell && state.cellMap && map_id == state.cellMapIndex && state.cell->name == name) return;
  const std::string name_key = shared::NameKey(name);
  // The map pointer is tested as well because cellMapIndex starts at 0 before any map has been
  // chosen.
  if (map_id == state.cellMapIndex && state.cellMap) {
    if (const SsCell* cell = state.cellMap->FindCell(name_key)) {
      state.cell = cell;
      return;
    }
  }
  // A map id outside the pack's list names no cell map.
  if (map_id >= 0 && static_cast<std::size_t>(map_id) < pack.cellMaps.size() && pack.cellMaps[map_id]) {
    if (const SsCell* cell = pack.cellMaps[map_id]->FindCell(name_key)) {
      state.cell = cell;
      state.cellMap = pack.cellMaps[map_id];
      state.cellMapIndex = map_id;
      return;
    }
  }
  for (std::size_t i = 0; i < pack.cellMaps.size(); ++i) {
    // The pack's list holds null for a cell-map name that matched no map.
    const SsCellMap* map = pack.cellMaps[i];
    const SsCell* cell = map ? map->FindCell(name_key) : nullptr;
    if (!cell) continue;
    state.cell = cell;
    state.cellMap = map;
    state.cellMapIndex = static_cast<int>(i);
    return;
  }
}

// Takes the key in force at the frame and, unless that key has no interpolation, mixes it with the
// next one. Results go into the evaluation's temporary values, except the cell and the
// vertex-colour record, which stay in the state.
void PartBlock::ApplyAttribute(PartState& state, const SsAnimePack& pack, const SsAttribute& attribute, int frame) {
  const SsKeyframe* key = attribute.AtOrBefore(frame);
  const SsKeyframe* next = key ? attribute.After(frame) : nullptr;
  // With no key at or before the frame the first key's value is held; next is null then, so
  // nothing is interpolated.
  if (!key) key = attribute.First();
  if (!key) return;
  float ratio = 0.0f;
  if (next && key->ipType != SsInterpolation::kNone) {
    const double since = static_cast<double>(frame) - key->time, span = static_cast<double>(next->time) - key->time;
    // Keys at 10 and 20 give 0.5 at frame 15. Keys whose times don't increase give 1, which also
    // avoids dividing by zero.
    ratio = key->time >= next->time ? 1.0f : std::min(static_cast<float>(since / span), 1.0f);
  }
  const bool between = next && ratio != 0.0f;
  auto number = [&](float fallback) {
    const float start = SsValueNumber(key->value, fallback);
    return between ? Interpolate(start, SsValueNumber(next->value, fallback), ratio, *key, *next) : start;
  };
  // An interpolated flag turns true only above one half; exactly 0.5 is still false.
  auto truth = [&]() { return between ? number(0.0f) > 0.5f : SsValueTruth(key->value); };

  PartValues& v = *state.values;
  auto size = [&v]() -> SsVector2& {
    // NaN marks an axis without a size of its own, so a part may set its width alone and still
    // take its height from the cell.
    if (!v.size) v.size = SsVector2{NAN, NAN};
    return *v.size;
  };
  auto uv = [&v]() -> std::array<float, 5>& {
    if (!v.uv) v.uv = std::array<float, 5>{0, 0, 0, 1, 1};
    return *v.uv;
  };
  switch (attribute.tag) {
    case SsAttributeTag::kCell:
      // The cell outlives the evaluation in the state, so the name lookup is done only when a
      // different key comes into force.
      if (key != state.appliedCellKey) {
        state.appliedCellKey = key;
        ApplyCell(state, pack, *key);
      }
      break;
    case SsAttributeTag::kPosx:
      v.x = number(v.x);
      break;
    case SsAttributeTag::kPosy:
      // Stored with the opposite sign, so 30 becomes -30. The fallback is negated on the way in to
      // come back unchanged.
      v.y = -number(-v.y);
      break;
    case SsAttributeTag::kPosz:
      v.z = number(v.z);
      break;
    case SsAttributeTag::kRotx:
      // 90 degrees become about -1.5708 radians.
      v.rotationX = number(0.0f) * kDegreesToDrawing;
      break;
    case SsAttributeTag::kRoty:
      v.rotationY = number(0.0f) * kDegreesToDrawing;
      break;
    case SsAttributeTag::kRotz:
      v.rotationZ = number(0.0f) * kDegreesToDrawing;
      break;
    case SsAttributeTag::kSclx:
      v.scaleX = number(v.scaleX);
      break;
    case SsAttributeTag::kScly:
      v.scaleY = number(v.scaleY);
      break;
    case SsAttributeTag::kAlph:
      v.alpha = number(v.alpha);
      break;
    case SsAttributeTag::kPrio:
      v.priority = number(v.priority);
      break;
    case SsAttributeTag::kFlph:
      v.flipH = truth();
      break;
    case SsAttributeTag::kFlpv:
      v.flipV = truth();
      break;
    case SsAttributeTag::kHide:
      // Before the first HIDE key the part stays hidden.
      if (frame >= key->time) v.hidden = truth();
      break;
    case SsAttributeTag::kVcol: {
      VertexColorRecord record = ReadVertexColor(key->value);
      if (between) record = InterpolateVertexColor(record, ReadVertexColor(next->value), ratio, *key, *next);
      // Kept in the state rather than in the values because UpdateVertexColors needs it after the
      // values array has gone back to the pool.
      state.vertexColor = std::make_unique<VertexColorRecord>(record);
      break;
    }
    case SsAttributeTag::kVert: {
      CornerOffsets offsets = ReadCornerOffsets(key->value);
      if (between) offsets = InterpolateCornerOffsets(offsets, ReadCornerOffsets(next->value), ratio, *key, *next);
      if (offsets.Valid()) {
        v.corners = offsets;
      } else {
        v.corners.reset();
      }
      break;
    }
    case SsAttributeTag::kPvtx:
      v.pivotX = number(v.pivotX);
      break;
    case SsAttributeTag::kPvty:
      v.pivotY = number(v.pivotY);
      break;
    case SsAttributeTag::kAncx:
      v.anchorX = number(v.anchorX);
      break;
    case SsAttributeTag::kAncy:
      v.anchorY = -number(-v.anchorY);
      break;
    case SsAttributeTag::kSizx:
      size().x = number(NAN);
      break;
    case SsAttributeTag::kSizy:
      size().y = number(NAN);
      break;
    case SsAttributeTag::kIflh:
      v.imageFlipH = truth();
      break;
    case SsAttributeTag::kIflv:
      v.imageFlipV = truth();
      break;
    case SsAttributeTag::kUvtx:
      uv()[0] = number(uv()[0]);
      break;
    case SsAttributeTag::kUvty:
      uv()[1] = number(uv()[1]);
      break;
    case SsAttributeTag::kUvrz:
      uv()[2] = number(0.0f) * kDegreesToDrawing;
      break;
    case SsAttributeTag::kUvsx:
      uv()[3] = number(uv()[3]);
      break;
    case SsAttributeTag::kUvsy:
      uv()[4] = number(uv()[4]);
      break;
    case SsAttributeTag::kBndr:
      v.boundingRadius = number(v.boundingRadius);
      break;
    default:  // USER keys and unknown tags
      break;
  }
}

// Relies on the parent having been evaluated earlier in the same pass over the states: its values,
// opacity and inherit rates are read here. Everything children need is therefore set before the
// early return for parts that aren't drawn.
void PartBlock::EvaluatePart(PartState& state, const SsAnimePack& pack, int frame) {
  const SsPart& part = *state.part;
  PartValues& v = *state.values;
  const PartState* parent = state.parent;
  // The parent's pointer is already resolved, so a run of parts in parent mode shares the table of
  // the nearest ancestor that uses its own.
  state.inheritRates =
      parent && part.inheritType == SsInheritMode::kParent ? parent->inheritRates : part.inheritRates.data();
  for (const auto& attribute : state.partAnime->attributes) ApplyAttribute(state, pack, *attribute, frame);

  const float w = v.size && !std::isnan(v.size->x) ? v.size->x : (state.cell ? state.cell->size.x : 0.0f);
  const float h = v.size && !std::isnan(v.size->y) ? v.size->y : (state.cell ? state.cell->size.y : 0.0f);

  D3DXMATRIX rotation;
  D3DXMatrixRotationYawPitchRoll(&rotation, v.rotationY, v.rotationX, v.rotationZ);
  // D3DX matrices apply from left to right: scale, turn, move, and then the parent's whole chain.
  v.local = Scaling(v.scaleX, v.scaleY) * rotation * Translation(v.x, v.y, v.z);
  if (parent) v.local = v.local * parent->values->local;

  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  // Mirrors about the part's own middle: with width 40, x = 10 goes to -10, then 10, then 30.
  if (v.imageFlipH) m = m * Translation(-w / 2, 0) * Scaling(-1, 1) * Translation(w / 2, 0);
  if (v.imageFlipV) m = m * Translation(0, -h / 2) * Scaling(1, -1) * Translation(0, h / 2);
  const SsVector2 cell_pivot = state.cell ? state.cell->pivot : SsVector2{};
  // Moves the pivot to the origin. With zero pivots that is the middle, so a 40 by 20 part shifts
  // by (-20, -10); a pivot y of 0.5 puts the top edge there instead.
  m = m * Translation(-(v.pivotX + cell_pivot.x + 0.5f) * w, -(0.5f - cell_pivot.y - v.pivotY) * h);
  // Coming after the pivot move, these mirror about the pivot, unlike the image flips above. They
  // enter only cellMatrix, not the local matrix, so children aren't mirrored.
  if (v.flipH) m = m * Scaling(-1, 1);
  if (v.flipV) m = m * Scaling(1, -1);
  state.cellMatrix = m * v.local;

  state.blendKind = BlendKind(part.alphaBlendType);
  // Opacity multiplies down the chain: 0.5 under a parent at 0.5 gives 0.25.
  state.opacity = parent ? v.alpha * parent->opacity : v.alpha;

  // The hidden value a part's children inherit is its own after its parent's was applied.
  if (parent && state.inheritRates[static_cast<int>(SsAttributeTag::kHide)] > 0.5f && parent->values->hidden)
    v.hidden = true;
  if (part.show == 0 || !state.cellMap || v.hidden) return;

  state.hasCentre = v.corners.has_value();
  ApplyVertexColors(state, color, opacity);

  float l = 0, r = 0, t = 0, b = 0;
  if (state.cell) {
    const SsCell& cell = *state.cell;
    const float uf = state.cellMap->uFactor, vf = state.cellMap->vFactor;
    l = cell.pos.x * uf, r = (cell.pos.x + cell.size.x) * uf;
    t = cell.pos.y * vf, b = (cell.pos.y + cell.size.y) * vf;
  }
  const bool rotated = state.cell && state.cell->rotated;
  // For a rotated cell the part's top edge runs up the left side of the source rectangle: its
  // top-left corner takes left and bottom, its top-right corner left and top.
  const float us[4] = {l, rotated ? l : r, rotated ? r : l, r};
  const float vs[4] = {rotated ? b : t, t, b, rotated ? t : b};
  for (int i = 0; i < 4; ++i) state.vertices[i].u = us[i], state.vertices[i].v = vs[i];
  state.vertices[4].u = (l + r) / 2, state.vertices[4].v = (t + b) / 2;

  std::array<D3DXVECTOR2, 4> corners = {D3DXVECTOR2{0, 0}, D3DXVECTOR2{w, 0}, D3DXVECTOR2{0, h}, D3DXVECTOR2{w, h}};
  if (v.corners) {
    for (int i = 0; i < 4; ++i) corners[i] += D3DXVECTOR2{v.corners->x[i], v.corners->y[i]};
  }
  D3DXVECTOR2 centre;
  if (!SmallestCircleCentre(corners, &centre)) centre = {w / 2, h / 2};
  for (int i = 0; i < 4; ++i) state.local[i] = {corners[i].x, corners[i].y, 0.0f};
  state.local[4] = {centre.x, centre.y, 0.0f};
  // The results stay in the figure's space and are kept, so Project can run again with a new
  // placement.
  for (D3DXVECTOR3& p : state.local) D3DXVec3TransformCoord(&p, &p, &state.cellMatrix);
  drawList.push_back(&state);
}

void PartBlock::Evaluate(const SsAnimePack& pack, const SsAnimation& animation, int frame) {
  partsDirty = false;
  drawList.clear();
  std::vector<PartValues> values = TakeValues(states.size());
  // The states point into this array, so it must not be resized until the pointers are cleared
  // below.
  for (std::size_t i = 0; i < states.size(); ++i) states[i]->values = &values[i];
  for (const auto& state : states) EvaluatePart(*state, pack, frame);

  // Other sort modes leave the draw list in state order.
  const SsSortMode mode = animation.overrideSettings ? animation.settings.sortMode : pack.settings.sortMode;
  if (drawList.size() >= 2 && (mode == SsSortMode::kPrio || mode == SsSortMode::kZ)) {
    for (PartState* state : drawList) {
      if (mode == SsSortMode::kZ) {
        // In depth sorting, the z of the part's transformed corner (0, 0) replaces the keyed
        // priority.
        D3DXVECTOR3 origin{0, 0, 0};
        D3DXVec3TransformCoord(&origin, &origin, &state->cellMatrix);
        state->values->priority = origin.z;
      } else {
        state->values->priority = PriorityKey(state->values->priority);
      }
    }
    // Lower priorities are drawn first, so higher ones land on top; equal ones keep their state
    // order.
    std::stable_sort(drawList.begin(), drawList.end(),
                     [](const PartState* a, const PartState* b) { return a->values->priority < b->values->priority; });
  }
  // Cleared before the array is given back, since another block may take and overwrite it at once.
  for (const auto& state : states) state->values = nullptr;
  GiveValues(std::move(values));
  if (!states.empty()) projectionDirty = true;
}

// Only parts in the draw list are recoloured; one that is shown later gets its colour in
// EvaluatePart.
void PartBlock::UpdateVertexColors() {
  for (PartState* state : drawList) ApplyVertexColors(*state, color, opacity);
}

void PartBlock::Project(const FigurePlacement& placement) {
  projectionDirty = false;
  const D3DApplication* app = D3DApplication::Instance();
  // Ground handling needs a 3D figure, a ground height that has been set (NaN means none), and an
  // eye higher than the point it looks at.
  const bool ground =
      placement.mode3D && !std::isnan(groundHeight) && app && app->eye.y > app->look_at.y && app->has_screen_matrix;
  // The remembered height starts as NaN, which equals nothing, so the plane is built on first use.
  if (ground && groundPlaneHeight_ != groundHeight) {
    const D3DXVECTOR3 point{0, groundHeight, 0}, normal{0, 1, 0};
    D3DXPlaneFromPointNormal(&groundPlane_, &point, &normal);
    groundPlaneHeight_ = groundHeight;
  }
  for (PartState* state : drawList) {
    const int count = state->hasCentre ? 5 : 4;
    for (int i = 0; i < count; ++i) {
      PartVertex& vertex = state->vertices[i];
      D3DXVECTOR3 p;
      D3DXVec3TransformCoord(&p, &state->local[i], &placement.world);
      vertex.x = p.x, vertex.y = p.y, vertex.z = placement.screenZ;
      if (!placement.mode3D) continue;
      const D3DXVECTOR3 near_point{p.x, p.y, 0}, far_point{p.x, p.y, 1};
      D3DXVECTOR3 hit;
      // The line runs straight along z through the vertex's screen position. Where the plane is
      // parallel to it there is no hit, and screenZ stays.
      if (D3DXPlaneIntersectLine(&hit, &placement.figurePlane, &near_point, &far_point)) vertex.z = hit.z;
      if (!ground) continue;
      const D3DXVECTOR3 screen{vertex.x, vertex.y, vertex.z};
      D3DXVECTOR3 world_point, on_ground, back;
      D3DXVec3TransformCoord(&world_point, &screen, &app->inverse_screen_matrix);
      // Follows the ray from the eye through the vertex to the ground, and brings that point back
      // to screen depth.
      if (!D3DXPlaneIntersectLine(&on_ground, &groundPlane_, &app->eye, &world_point)) continue;
      D3DXVec3TransformCoord(&back, &on_ground, &app->screen_matrix);
      // Only the depth changes, and only to a smaller value, so the vertex keeps its place on the
      // screen.
      if (back.z < vertex.z) vertex.z = back.z;
    }
  }
}

}  // namespace articulated

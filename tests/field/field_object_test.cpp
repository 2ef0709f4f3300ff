// The field object: loading the field and its definition, added meshes, the update of the model
// clock and the trail capture, the trail quad, the stages of the draw hook in their order around the
// scene's objects and the effect layers, and the drawing into a rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/field_effects.h"
#include "field/field_object.h"
#include "field/scene_test_support.h"

namespace {

using namespace tolvenn;
using namespace sorvane::field;

// What the effect runtime was asked, as text, with a table of `entries` entries of which `free` are
// free and the live count of each layer.
class RecordingEffects final : public field_effects_t {
 public:
  void update_view() override { Note("view"); }
  void clear_view_mark() override { Note("mark"); }
  HRESULT restore_lights() override {
    Note("lights");
    return S_OK;
  }
  void update_all(double) override { Note("update"); }
  void draw_range(int count) override {
    // The colour operation is read from the device at the moment of the call, so the note shows
    // the state the layer would be drawn with: "range 4 2x of 4" for layer 4 under MODULATE2X.
    DWORD op = 0;
    D3DApplication::Instance()->device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    Note("range " + std::to_string(layer_) + (op == D3DTOP_MODULATE2X ? " 2x" : "") + " of " + std::to_string(count));
  }
  void draw_layer(int layer, int) override { Note("layer " + std::to_string(layer)); }
  void clear_all() override { Note("clear"); }
  int play_sound(const char*, int, double) override { return 1; }
  int entry_count() override { return entries; }
  int free_count() override { return free; }
  int live_count(int layer) override { return live[layer]; }
  // Notes nothing by itself; the layer shows up in the next "range" entry.
  void set_current_layer(int layer) override { layer_ = layer; }
  void set_draw_mask(int mask) override {
    // -1 has all bits set and goes unnoted, so a "mask" entry in the log means that a narrower
    // mask was asked for.
    if (mask != -1) Note("mask " + std::to_string(mask));
  }

  void Note(const std::string& what) { log->push_back(what); }
  // Borrowed from the fixture and null until set, so it must be set before the first call that
  // makes a note.
  std::vector<std::string>* log = nullptr;
  // Three of four entries are in use by default. A test that sets `free` equal to `entries` makes
  // the table empty, whatever the live counts say.
  int entries = 4, free = 1;
  // Indexed by layer number, 0 to 8.
  int live[9] = {};

 private:
  int layer_ = 0;
};

// An object that notes its draws and the alpha test in force.
class RecordingObject final : public CObject {
 public:
  // Writes "object pass/layer", with the comparison added only while the alpha test is on. The
  // shared log thus shows which pass runs under the test.
  void Draw(int pass, int layer) override {
    DWORD test = 0, func = 0;
    D3DApplication::Instance()->device->GetRenderState(D3DRS_ALPHATESTENABLE, &test);
    D3DApplication::Instance()->device->GetRenderState(D3DRS_ALPHAFUNC, &func);
    log->push_back("object " + std::to_string(pass) + "/" + std::to_string(layer) +
                   (test ? " test " + std::to_string(func) : ""));
  }
  void DrawShadow() override { log->push_back("shadow"); }
  std::vector<std::string>* log = nullptr;
};

// A field whose own hook notes its calls and answers `answer`.
class HookedField final : public CFieldObj {
 public:
  // The note is made before the answer is given, so a refused stage still leaves its "hook" entry.
  int StageHook(int stage, std::uint32_t, CFieldMap*) override {
    log->push_back("hook " + std::to_string(stage));
    return answer;
  }
  std::vector<std::string>* log = nullptr;
  int answer = 1;
};

// The null device, noting clears (with the viewport and whether the back buffer is the target) and
// copies.
struct Clear {
  // A copy of the viewport at the moment of the clear; later changes to the device do not touch
  // it.
  D3DVIEWPORT9 viewport;
  bool back_buffer;
  DWORD flags;
  D3DCOLOR colour;
};
class ClearRecorder final : public d3d9::NullBackend {
 public:
  HRESULT Clear(d3d9::DeviceState& state, DWORD, const D3DRECT*, DWORD flags, D3DCOLOR colour, float, DWORD) override {
    IDirect3DSurface9* back = nullptr;
    // GetBackBuffer adds a reference, which is given back below. Only the pointer is compared.
    D3DApplication::Instance()->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    clears.push_back({state.viewport, state.render_target.get() == back, flags, colour});
    if (back) back->Release();
    return D3D_OK;
  }
  HRESULT StretchRect(IDirect3DSurface9&, const RECT&, IDirect3DSurface9&, const RECT&, D3DTEXTUREFILTERTYPE) override {
    // Nothing is copied: the count alone tells how often the trail was captured.
    ++copies;
    return D3D_OK;
  }
  // The qualified name is needed because inside this class Clear means the method.
  std::vector<::Clear> clears;
  int copies = 0;
};

class FieldObjectTest : public fieldtest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The base leaves a scene open, which has to end before its device can be released and
    // replaced by one with the recording backend.
    app_->device->EndScene();
    app_->ReleaseDevice();
    D3DPRESENT_PARAMETERS pp{};
    // The sizes expected further down, 64 by 32 for the trail texture and for the full clear, come
    // from here.
    pp.BackBufferWidth = 64, pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    auto backend = std::make_unique<ClearRecorder>();
    // The pointer is taken before the backend is moved into the device. The device owns the
    // recorder from then on, so recorder_ is good only while that device lives.
    recorder_ = backend.get();
    ASSERT_EQ(app_->CreateDevice(std::move(backend), pp), D3D_OK);
    ASSERT_EQ(app_->device->BeginScene(), D3D_OK);
    effects_.log = &log_;
    field_effects().Use(&effects_);
    WriteMesh("ground", "plane g -10 -10 10 10 0\n");
  }
  void Release() override {
    // The runtime is detached first, since effects_ is a member of the fixture and must not be
    // called once that is gone. The field follows before the base releases the rest.
    field_effects().Use(nullptr);
    field_.reset();
    SceneTest::Release();
  }
  HookedField& Field() {
    field_ = std::make_shared<HookedField>();
    // Set before the load and before the field joins the scene, as its hook writes through this
    // pointer without a test.
    field_->log = &log_;
    EXPECT_TRUE(field_->Load("ground"));
    AddObject(field_);
    return *field_;
  }
  RecordingObject& Object() {
    auto o = std::make_shared<RecordingObject>();
    o->log = &log_;
    AddObject(o);
    // The local pointer ends here; the reference stays good because the scene's list holds the
    // object.
    return *o;
  }

  // One log shared by the hook, the objects and the effects, which is what makes their order
  // relative to each other visible.
  std::vector<std::string> log_;
  RecordingEffects effects_;
  ClearRecorder* recorder_ = nullptr;
  std::shared_ptr<HookedField> field_;
};

using Log = std::vector<std::string>;

TEST_F(FieldObjectTest, StagesDrawTheObjectsAndEffectLayersInTheirOrder) {
  HookedField& field = Field();
  Object();
  const std::string greater_equal = " test " + std::to_string(D3DCMP_GREATEREQUAL);
  struct Case {
    int stage;
    std::vector<int> live;
    Log expected;
  };
  // An effect layer is drawn only when live, each range after its own "view". One live layer can
  // bring two draws: layer 3 in stage 9 brings ranges 2 and 3. In stages 12 and 13 the first draw
  // runs under MODULATE2X and the second does not; in stage 13 that second draw is noted as layer
  // 3, not 5.
  const Case cases[] = {
      {8, {}, {"hook 8"}},
      {8, {1}, {"hook 8", "view", "range 1 of 4", "view", "range 1 of 4"}},
      {9, {}, {"hook 9", "layer 0", "object 0/1" + greater_equal, "object 1/1"}},
      {9,
       {3},
       {"hook 9", "layer 0", "object 0/1" + greater_equal, "object 1/1", "view", "range 2 of 4", "view",
        "range 3 of 4"}},
      {12, {4}, {"hook 12", "view", "range 4 2x of 4", "view", "range 4 of 4"}},
      {13, {}, {"hook 13", "object 2/1"}},
      {13, {5}, {"hook 13", "object 2/1", "view", "range 5 2x of 4", "view", "range 3 of 4"}},
      {14, {6}, {"hook 14", "object 3/1", "shadow", "view", "range 6 of 4"}},
      {15, {8}, {"hook 15", "view", "range 8 of 4"}},
      // Other stages call only the field's own hook.
      {0, {1, 2, 3, 4, 5, 6, 7, 8}, {"hook 0"}},
      {10, {1, 2, 3, 4, 5, 6, 7, 8}, {"hook 10"}},
      {11, {1, 2, 3, 4, 5, 6, 7, 8}, {"hook 11"}},
      {16, {1, 2, 3, 4, 5, 6, 7, 8}, {"hook 16"}},
  };
  D3DXMATRIX stored;
  D3DXMatrixTranslation(&stored, 1, 2, 3);
  // Any transform but the identity would do: a stage that left the identity behind would fail the
  // comparison below.
  app_->world = stored;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " live " << testing::PrintToString(c.live));
    std::fill(std::begin(effects_.live), std::end(effects_.live), 0);
    for (int layer : c.live) effects_.live[layer] = 1;
    log_.clear();
    // A known operation before each stage, so that a doubled modulate left over from the effects
    // is noticed.
    app_->device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    EXPECT_EQ(field.HandleStage(c.stage, 0, nullptr), 1);
    EXPECT_EQ(log_, c.expected);
    // The world transform stored in the device layer is back.
    D3DXMATRIX world;
    app_->device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world, stored);
    DWORD op = 0;
    app_->device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_MODULATE));
  }
}

TEST_F(FieldObjectTest, ShadowPassesTheHooksAnswerAndAnEmptyTableSkipTheDrawing) {
  HookedField& field = Field();
  Object();
  std::fill(std::begin(effects_.live), std::end(effects_.live), 1);
  // Under either mask bit not even the field's own hook is called, though all layers are live and
  // an object waits. The stage still answers 1.
  for (std::uint32_t mask : {0x10000000u, 0x20000000u}) {
    log_.clear();
    EXPECT_EQ(field.HandleStage(9, mask, nullptr), 1);
    EXPECT_EQ(log_, Log{});
  }
  // An answer of 0 from the hook ends the stage after it: no object and no layer is drawn.
  field.answer = 0;
  log_.clear();
  field.HandleStage(9, 0, nullptr);
  EXPECT_EQ(log_, Log{"hook 9"});
  // Live layers of a table whose entries are all free draw nothing.
  field.answer = 1;
  effects_.free = effects_.entries;
  log_.clear();
  field.HandleStage(8, 0, nullptr);
  EXPECT_EQ(log_, Log{"hook 8"});
  // The test scene's field changes nothing of the stages.
  CEffFieldObj test_field;
  // The answer 1 lets the stage go on, where 0 would have stopped it.
  EXPECT_EQ(test_field.StageHook(9, 0, nullptr), 1);
}

TEST_F(FieldObjectTest, StageNineTestsAlphaForTheSolidHalfAndPutsTheStatesBack) {
  HookedField& field = Field();
  IDirect3DDevice9* d = app_->device;
  // Values chosen to be noticed: depth off and a reference of 7 must come back as they were, not
  // as some usual default.
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHAREF, 7);
  d->SetRenderState(D3DRS_FOGENABLE, TRUE);
  field.HandleStage(9, 0, nullptr);
  // Each variable starts at a value other than the expected one, so a read that delivered nothing
  // would fail the check.
  DWORD z = 1, z_write = 1, test = 1, ref = 0, fog = 0, func = 0;
  d->GetRenderState(D3DRS_ZENABLE, &z);
  d->GetRenderState(D3DRS_ZWRITEENABLE, &z_write);
  d->GetRenderState(D3DRS_ALPHATESTENABLE, &test);
  d->GetRenderState(D3DRS_ALPHAREF, &ref);
  d->GetRenderState(D3DRS_FOGENABLE, &fog);
  d->GetRenderState(D3DRS_ALPHAFUNC, &func);
  EXPECT_EQ(z, 0u);
  EXPECT_EQ(z_write, 0u);
  EXPECT_EQ(test, 0u);
  EXPECT_EQ(ref, 7u);
  EXPECT_EQ(fog, 1u);
  EXPECT_EQ(func, static_cast<DWORD>(D3DCMP_LESS));  // left for the translucent half
}

TEST_F(FieldObjectTest, TheTrailQuadGrowsAboutTheAnchor) {
  // 1280 * 1.02 is 25.6 wider, and an anchor of 0.5 puts half on each side: -12.8 and 1292.8. The
  // height gains 14.4, so 7.2 above and below.
  const QuadRect q = TrailQuad(1280, 720, 1.02f, 0.5f, 0.5f);
  EXPECT_NEAR(q.left, -12.8f, 1e-3f);
  EXPECT_NEAR(q.right, 1292.8f, 1e-3f);
  EXPECT_NEAR(q.top, -7.2f, 1e-3f);
  EXPECT_NEAR(q.bottom, 727.2f, 1e-3f);
  // The anchor (0, 1) keeps the left and bottom edges in place. All growth goes right, to 100 *
  // 1.5 = 150, and up, to 50 - 75 = -25.
  const QuadRect corner = TrailQuad(100, 50, 1.5f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(corner.left, 0.0f);
  EXPECT_FLOAT_EQ(corner.right, 150.0f);
  EXPECT_FLOAT_EQ(corner.top, -25.0f);
  EXPECT_FLOAT_EQ(corner.bottom, 50.0f);
}

TEST_F(FieldObjectTest, AnUpdateAdvancesTheClockAndTheEffectsAndCapturesTheTrailAt60Hz) {
  HookedField& field = Field();
  field.camera_shake = 0.25f;
  field.SetSpeed(2.0);
  const double clock = CModel::global_clock;
  field.Update(0.005);
  // The speed scales the step: 0.005 s at speed 2 moves the clock by 0.01 s.
  EXPECT_DOUBLE_EQ(CModel::global_clock, clock + 0.01);
  EXPECT_EQ(FieldDefine().camera_shake, 0.25f);
  // The view and the lights are in place before the effects move, and the mark is cleared after
  // them.
  EXPECT_EQ(log_, (Log{"view", "lights", "update", "mark"}));
  // No trail: never a capture texture.
  for (int i = 0; i < 5; ++i) field.Update(0.01);
  EXPECT_EQ(field.capture(), nullptr);
  EXPECT_EQ(recorder_->copies, 0);

  field.SetSpeed(1.0);
  field.trail_alpha = 0.5f;
  // The time counts from the start of the trail. Counted from the earlier updates, 0.11 s of
  // scaled time, this step would reach 0.12 s and already cross 7/60. The texture is made at once,
  // at the size of the back buffer.
  field.Update(0.01);  // 0.01 s: no multiple of 1/60 crossed
  ASSERT_NE(field.capture(), nullptr);
  EXPECT_EQ(field.capture()->width, 64);
  EXPECT_EQ(field.capture()->height, 32);
  EXPECT_EQ(recorder_->copies, 0);
  EXPECT_EQ(field.draw_flags & field_draw_flag::kCaptured, 0u);
  // 0.02 * 60 = 1.2, so the first whole frame is crossed here. The flag marks that the texture now
  // holds a picture.
  field.Update(0.01);  // 0.02 s
  EXPECT_EQ(recorder_->copies, 1);
  EXPECT_NE(field.draw_flags & field_draw_flag::kCaptured, 0u);
  field.Update(0.01);  // 0.03 s: 1.8 frames, none crossed
  EXPECT_EQ(recorder_->copies, 1);

  // Not updated, or without a map: nothing moves.
  log_.clear();
  field.flags = object_flag::kDrawn;
  field.Update(0.1);
  field.flags = object_flag::kUpdated;
  // Unloading drops the capture texture along with the maps, so the update after it finds nothing
  // to advance even though the object is flagged for updating.
  field.Unload();
  EXPECT_EQ(field.capture(), nullptr);
  field.Update(0.1);
  EXPECT_EQ(log_, Log{});
}

TEST_F(FieldObjectTest, ARectangleAwayFromTheCornerClearsTheWholeTargetFirst) {
  HookedField& field = Field();
  field.draw_flags = 0;
  // 32 by 32 pixels in the middle of a target 64 wide: the aspect is 1, where the whole target
  // would give 2.
  const RECT away{16, 0, 48, 32};
  field.DrawField(&away, nullptr);
  ASSERT_FALSE(recorder_->clears.empty());
  const ::Clear& first = recorder_->clears.front();
  EXPECT_TRUE(first.back_buffer);
  EXPECT_EQ(first.viewport.X, 0u);
  EXPECT_EQ(first.viewport.Width, 64u);
  EXPECT_EQ(first.viewport.Height, 32u);
  EXPECT_EQ(first.flags & D3DCLEAR_TARGET, static_cast<DWORD>(D3DCLEAR_TARGET));
  // The mask leaves out the alpha byte; only black is asked for.
  EXPECT_EQ(first.colour & 0xFFFFFFu, 0u);
  // The definition takes the viewport's aspect; the viewport stays the rectangle.
  EXPECT_FLOAT_EQ(FieldDefine().perspective.aspect(), 1.0f);
  EXPECT_EQ(app_->viewport.X, 16u);
  EXPECT_EQ(app_->viewport.Width, 32u);
  // The renderer ran the stage hook, the objects' drawing ends in the 2D states.
  EXPECT_NE(std::find(log_.begin(), log_.end(), "hook 15"), log_.end());
  DWORD z = 1;
  app_->device->GetRenderState(D3DRS_ZENABLE, &z);
  EXPECT_EQ(z, 0u);

  recorder_->clears.clear();
  // A rectangle that starts at (0, 0) gets no clear of the whole target, although it covers only
  // half of it.
  const RECT corner{0, 0, 32, 32};
  field.DrawField(&corner, nullptr);
  for (const ::Clear& c : recorder_->clears) EXPECT_FALSE(c.viewport.Width == 64 && c.back_buffer);
}

TEST_F(FieldObjectTest, TheDefinitionBesideTheMeshAndAddedMeshes) {
  // The definition is found by the mesh name with "_env.txt" added. The last of the six camera
  // numbers is the distance.
  WriteText("mesh/ground_env.txt", "@camera 0 0 0 45 30 120\n@specular\n");
  EXPECT_TRUE(CFieldObj::LoadFieldDefinition("ground"));
  EXPECT_EQ(FieldDefine().specular, 1);
  EXPECT_FLOAT_EQ(FieldDefine().camera.distance(), 120.0f);
  // Missing or broken: the defaults.
  EXPECT_FALSE(CFieldObj::LoadFieldDefinition("nowhere"));
  EXPECT_EQ(FieldDefine().specular, 0);
  // @specular is valid and comes first, yet it does not survive the broken @camera: a failing
  // definition leaves the defaults, not the part read before the error.
  WriteText("mesh/ground_env.txt", "@specular\n@camera 1 2\n");
  EXPECT_FALSE(CFieldObj::LoadFieldDefinition("ground.x"));
  EXPECT_EQ(FieldDefine().specular, 0);

  HookedField& field = Field();
  EXPECT_EQ(field.maps().size(), 1u);
  WriteMesh("rock", "box r 0 0 0 1 1 1\n");
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, 5, 0, 0);
  CountedRef<CFieldMap> rock = field.AddMesh("rock", &place);
  ASSERT_TRUE(rock);
  EXPECT_EQ(field.maps().size(), 2u);
  // An added map goes to the end of the list, behind the field's own, and the caller gets a
  // counted reference to that same map.
  EXPECT_EQ(field.maps()[1].get(), rock.get());
  // A mesh that fails to load gives an empty reference and leaves the list as it was.
  EXPECT_FALSE(field.AddMesh("missing", nullptr));
  EXPECT_EQ(field.maps().size(), 2u);
  EXPECT_FALSE(std::make_shared<CFieldObj>()->Load("missing"));
}

}  // namespace

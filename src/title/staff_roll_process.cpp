// The "Staffroll" process: the staff roll's fonts and pictures on the device, the music's position
// as its clock, and _BeginStaffroll.
#include <array>
#include <map>
#include <memory>

#include "adv/layers/layer_capture.h"
#include "adv/message/enter_cursor.h"
#include "adv/sound/scenario_sounds.h"
#include "app/files/path_table.h"
#include "app/settings/settings_registry.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/graphic_scopes.h"
#include "device/font/d3d_font.h"
#include "device/font/message_font_setting.h"
#include "device/input/di_application.h"
#include "device/texture/d3d_texture.h"
#include "script/bindings/script_operations.h"
#include "title/staff_roll.h"
#include "title/title_screen.h"
#include "title/whole_numbers.h"

namespace {

// Indexed by font kind, which is the record type minus 10. Both tables and fonts_ must keep the
// same length, and the heights are those at scale 1.
constexpr std::array<double, 5> kFontHeights{60, 48, 28, 20, 16};
constexpr std::array<int, 5> kGlyphPages{256, 256, 256, 128, 128};

// The roll's clock: the music's position as the scenario asked for it.
std::uint32_t MusicPosition() { return ScenarioMusicPosition(); }

// The fonts and pictures of the rolls, as the layout of a roll needs them and its drawing uses them.
class roll_resources_t : public title::RollMetrics {
 public:
  // Only the height differs from the message font setting. A font that cannot be created leaves
  // its slot null, and the methods below and DrawRoll all allow for that.
  roll_resources_t() {
    LOGFONTA base = ReadMessageFontSetting().desc;
    for (std::size_t k = 0; k < fonts_.size(); ++k) {
      LOGFONTA desc = base;
      desc.lfHeight = title::TruncInt(ScreenScale * kFontHeights[k]);
      D3DFont* font = nullptr;
      if (SUCCEEDED(CreateD3DFontFromLogFont(&font, &desc, kGlyphPages[k])) && font)
        fonts_[k] = CountedRef<D3DFont>::Adopt(font);
    }
  }
  double LineHeight(int kind) override {
    D3DFont* f = Font(kind);
    // With height 0 a line takes no room in the roll, in either pass of StaffRoll::Load.
    return f && f->Shared() ? f->Shared()->LineHeight() : 0;
  }
  std::optional<std::int32_t> TextWidth(int kind, const std::string& text) override {
    D3DFont* f = Font(kind);
    if (!f) return std::nullopt;
    return title::TruncInt(f->MeasureString(text).x);
  }
  std::optional<std::pair<std::int32_t, std::int32_t>> PictureSize(const std::string& name) override {
    D3DTexture* t = Picture(name);
    if (!t) return std::nullopt;
    return std::pair{t->image_width, t->image_height};
  }
  D3DFont* Font(int kind) const {
    // The range is checked before the cast, because a negative kind would turn into a huge index.
    return kind >= 0 && kind < static_cast<int>(fonts_.size()) ? fonts_[static_cast<std::size_t>(kind)].get() : nullptr;
  }
  // Layout loads a picture through PictureSize, and drawing then finds it here by name without
  // loading it again. A failed load is not remembered, so the next request tries again. The map
  // keeps the reference, so callers must not release the pointer they get.
  D3DTexture* Picture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second.get();
    const std::string path = MakeFilePath(18, "%s", name.c_str());
    D3DTexture* texture = nullptr;
    if (path.empty() || FAILED(LoadTexture(path.c_str(), &texture)) || !texture) return nullptr;
    pictures_[name] = D3DTextureRef::Adopt(texture);
    return texture;
  }

 private:
  std::array<CountedRef<D3DFont>, 5> fonts_;
  std::map<std::string, D3DTextureRef> pictures_;
};

// Update runs the skip and the fade, while Draw steps the rolls and shows them. The rolls hold
// picture names and font kinds instead of pointers, so resources_ has to live as long as the rolls
// that were laid out with it.
class CStaffProcess : public CProcess {
 public:
  CStaffProcess(bool black, std::int32_t skip_allowed) : CProcess("Staffroll"), black_(black), scene_(skip_allowed) {}
  ~CStaffProcess() override;

  bool AddRoll(const std::string& name);
  int Update(double dt) override;
  int Draw() override;

 private:
  // Reports the keys as they are, whether or not skipping is allowed; StaffRollScene makes that
  // test itself in both Update and Draw.
  bool SkipKey() const {
    const DIApplication& in = DIApplication::Instance();
    return in.KeyDown(0x01) || in.MouseButtonDown(1);
  }
  void Fill(D3DCOLOR colour) const;
  void DrawRoll(const title::StaffRoll& roll, std::uint32_t music);

  bool black_ = true;
  title::StaffRollScene scene_;
  roll_resources_t resources_;
};

// Points at the roll begun last and does not own it.
CStaffProcess*& Current() {
  static CStaffProcess* current = nullptr;
  return current;
}

CStaffProcess::~CStaffProcess() {
  // A later roll may have taken the place already, so the pointer is cleared only when it still
  // names this process.
  if (Current() == this) Current() = nullptr;
}

bool CStaffProcess::AddRoll(const std::string& name) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadTitleDataFile(name);
  if (!bytes) {
    // A misspelt name or a roll that was never packed: say which one, and where it was looked for.
    DebugPrintf("staffroll: the staff roll \"%s\" was not found (looked for %s)", name.c_str(),
                FilePathLookups(5, name.c_str()).c_str());
    return false;
  }
  const auto records = title::ParseRollRecords(*bytes);
  if (!records) {
    DebugPrintf("staffroll: the staff roll \"%s\" is not a list of whole roll records", name.c_str());
    return false;
  }
  const title::RollScreen screen{ScreenScale, ScreenHeight, GameRect.left, GameRect.right};
  // The music position read here becomes the roll's time 0. Horizontal positions and times are
  // worked out once with the screen as it is now and are not redone later.
  scene_.Rolls().push_back(title::StaffRoll::Load(*records, MusicPosition(), resources_, screen));
  return true;
}

int CStaffProcess::Update(double dt) {
  const DIApplication& in = DIApplication::Instance();
  const bool fast = in.KeyDown(0x1D) || in.KeyDown(0x9D);
  // Release comes last, after Current() has been cleared, and no member is touched after it.
  if (scene_.Update(dt, fast, SkipKey())) {
    CaptureLayer("BG", "", 1.0, 0);
    if (Current() == this) Current() = nullptr;
    Release();
  }
  return 1;
}

void CStaffProcess::Fill(D3DCOLOR colour) const {
  const QuadRect whole{0, 0, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight)};
  // No texture is given, so this is a plain coloured quad; the alpha in the colour decides how
  // much of what lies beneath shows through.
  D3DTexture::DrawQuad(nullptr, &whole, nullptr, colour);
}

// Expects the same music position that the scene was just stepped with, so that the active lists
// fit the time t. Pictures are drawn before lines, which puts the text on top.
void CStaffProcess::DrawRoll(const title::StaffRoll& roll, std::uint32_t music) {
  const double t = roll.Time(music);
  const double s = ScreenScale;
  const std::int32_t H = ScreenHeight;
  for (const title::RollPicture& p : roll.ActivePictures()) {
    D3DTexture* texture = resources_.Picture(p.name);
    if (!texture) continue;
    // The size is still in texture pixels and needs the scale, whereas p.x was laid out in screen
    // pixels already.
    const auto w = static_cast<float>(p.width * s), h = static_cast<float>(p.height * s);
    const auto x = static_cast<float>(p.x);
    if (p.Scrolls()) {
      const std::optional<double> y = title::StaffRoll::ScrollY(p.start, p.end, t, H);
      if (!y) continue;
      const QuadRect dest{x, static_cast<float>(*y), x + w, static_cast<float>(*y) + h};
      D3DTexture::DrawQuad(texture, &dest, nullptr, 0xFFFFFFFF);
    } else {
      const auto alpha = static_cast<DWORD>(title::StaffRoll::FixedAlpha(p, t));
      const auto top = static_cast<float>(GameRect.top);
      // The outermost texels are left out and the quad shrinks by one pixel on each side. At scale
      // 1 an 800-pixel-wide picture still maps one to one, 798 texels onto 798 pixels.
      const QuadRect dest{x + 1, top + 1, x + w - 1, top + h - 1};
      const QuadRect source{1, 1, static_cast<float>(p.width - 1), static_cast<float>(p.height - 1)};
      D3DTexture::DrawQuad(texture, &dest, &source, D3DCOLOR_ARGB(alpha, 255, 255, 255));
    }
  }
  for (const title::RollLine& line : roll.ActiveLines()) {
    D3DFont* font = resources_.Font(line.kind);
    const std::optional<double> y = title::StaffRoll::ScrollY(line.start, line.end, t, H);
    // A line is given time to reach -H, but beyond -100 * s it is out of sight, as the tallest
    // font is only 60 * s high. The test for an empty y must come before it is read.
    if (!font || !y || *y < -100 * s) continue;
    const auto yi = static_cast<float>(title::TruncInt(*y));
    const auto x = static_cast<float>(line.x);
    const char* begin = line.text.c_str();
    const char* end = begin + line.text.size();
    // The grey shadow, one pixel right and down, goes first so that the text covers it.
    D3DFont::Draw(x + 1, yi + 1, nullptr, 0, begin, end, nullptr, font, font->flags, 0xFF808080, 1, 1, nullptr);
    D3DFont::Draw(x, yi, nullptr, 0, begin, end, nullptr, font, font->flags, black_ ? 0xFFFFFFFF : 0xFF000000, 1, 1,
                  nullptr);
  }
}

int CStaffProcess::Draw() {
  IDirect3DDevice9* d = sorvane::graphic::current_device();
  // Without a device the scene is not stepped either, so its finished state stays as the last Draw
  // left it.
  if (!d) return 1;
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  // Blending by source alpha is what makes fixed pictures fade and the closing fill build up
  // gradually.
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  // At scale 1 texels fall on pixels one to one and point sampling keeps them sharp; any other
  // scale needs the linear filter.
  const DWORD filter = ScreenScale == 1.0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
  d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

  D3DVIEWPORT9 kept{};
  // Kept so that the rolls are drawn in it and the device is handed back with it. Clear is limited
  // to the current viewport, hence the switch to the whole one first.
  d->GetViewport(&kept);
  // A negative size would become a huge unsigned one, so it is raised to 0.
  D3DVIEWPORT9 whole{
      0, 0, static_cast<DWORD>(std::max(ScreenWidth, 0)), static_cast<DWORD>(std::max(ScreenHeight, 0)), 0.0f, 1.0f};
  // The clear and the fade cover the whole back buffer; the background and the rolls the screen's
  // own viewport.
  d->SetViewport(&whole);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  d->SetViewport(&kept);
  const D3DCOLOR background = black_ ? 0xFF000000 : 0xFFFFFFFF;
  Fill(background);
  // Read once, so that stepping and drawing agree on the time.
  const std::uint32_t music = MusicPosition();
  // Must come before DrawRoll, because stepping fills the active lists. The result is not needed
  // here, as the scene keeps it for the next Update.
  scene_.Draw(music, SkipKey());
  for (const title::StaffRoll& roll : scene_.Rolls()) DrawRoll(roll, music);
  if (scene_.Fading()) {
    d->SetViewport(&whole);
    // The fade covers the roll with its own background colour. On white, one second in, the alpha
    // is 63 and the colour 0x3FFFFFFF.
    Fill((background & 0x00FFFFFF) | (static_cast<DWORD>(scene_.FadeAlpha()) << 24));
    d->SetViewport(&kept);
  }
  return 1;
}

bool BeginStaffroll(const char* name, bool black) {
  std::optional<std::uint32_t> stored;
  if (RegistryValueExists("main", "StaffSkip")) stored = ReadRegistryBool("main", "StaffSkip");
  // Outlives the call, so a roll begun when the setting is absent falls back on the value used for
  // the one before.
  static std::int32_t skip_allowed = 0;
  const title::StaffSkipOnBegin skip = title::BeginStaffSkip(stored, skip_allowed);
  skip_allowed = skip.skipAllowed;
  // Written after this roll's value is settled, so the 1 counts from the next roll on.
  if (skip.writeOne) WriteRegistryDword("main", "StaffSkip", 1);
  auto* process = new CStaffProcess(black, skip_allowed);
  SetEnterCursorVisible(false);  // the roll waits for no page
  Current() = process;
  // A null name is replaced because a std::string cannot be built from null. On failure the
  // process is not deleted here: it has no rolls, so its first Draw counts as finished, and Update
  // then fades and releases it.
  if (!process->AddRoll(name ? name : "")) {
    DebugPrintf("staffroll begin error(new CStaffRoll)");
    return false;
  }
  return true;
}

}  // namespace

void InstallStaffRoll() {
  // The second argument picks the colours: true for white text on black, false for black text on
  // white.
  sorvane::script::FillScriptOperation("_BeginStaffroll",
                                       [](const char* name, bool black) { return BeginStaffroll(name, black); });
}

#include "adv/system/text_input_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "adv/system/system_commands.h"
#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "device/font/d3d_font.h"
#include "device/font/message_font_setting.h"
#include "device/input/di_application.h"
#include "device/texture/d3d_texture.h"

namespace {

// DirectInput key codes of the keys the screen reads.
constexpr int kDiEnter = 0x1C;
constexpr int kDiNumpadEnter = 0x9C;
constexpr int kDiEscape = 0x01;
constexpr int kDiBackspace = 0x0E;
// Each code with the key it gives, in the order they are looked at.
struct key_code_t {
  int code, key;
};
constexpr std::array<key_code_t, 4> kKeyCodes{{{kDiEnter, TextInputScreen::kKeyEnter},
                                               {kDiNumpadEnter, TextInputScreen::kKeyEnter},
                                               {kDiEscape, TextInputScreen::kKeyEscape},
                                               {kDiBackspace, TextInputScreen::kKeyBackspace}}};

// The box the screen draws, in layout pixels, its text's margin and the height of its font.
constexpr int kBoxWidth = 800, kBoxHeight = 150, kMargin = 24, kFontHeight = 28;
// The most characters a line of the box shows: its width in glyphs a quarter of the font's height
// wide, so that even a line of narrow Latin letters fills the box first. Only so many characters
// of a line are ever measured or drawn.
constexpr std::size_t kShownGlyphs = 4 * (kBoxWidth - 2 * kMargin) / kFontHeight;

void DrawLine(D3DFont* font, float x, float y, std::string_view line, D3DCOLOR colour) {
  if (!font || line.empty()) return;
  font->color = colour;
  font->DrawAt(x, y, line.data(), line.data() + line.size());
}

}  // namespace

TextInputScreen::TextInputScreen(std::shared_ptr<INPUTTEXTINFO> request)
    : CProcess(kName), request_(std::move(request)) {
  if (!request_) return;
  line_ = TypedLine(request_->text);
  request_->accepted = 0;
  request_->state = INPUTTEXTINFO::kDialogOpen;
}

TextInputScreen::~TextInputScreen() {
  if (font_) font_->Release();
}

int TextInputScreen::Update(double) {
  // A newer request cancelled this one.
  if (!request_ || request_->state == INPUTTEXTINFO::kCancelled) {
    End();
    return 0;
  }
  if (const int key = PressedKey()) Key(key);
  return 0;
}

bool TextInputScreen::MenuOver() { return SystemScreensSlot()->ToplevelMenuOpen(); }

int TextInputScreen::PressedKey() {
  static_assert(std::tuple_size_v<decltype(waits_for_release_)> == kKeyCodes.size());
  const DIApplication& in = DIApplication::Instance();
  if (MenuOver()) {
    // The menu takes this poll's keys; what it leaves held must not reach the screen as a press
    // when it closes (the screen may next run in the very poll the menu closed in).
    waits_for_release_.fill(true);
    return 0;
  }
  int pressed = 0;
  for (std::size_t i = 0; i < kKeyCodes.size(); ++i) {
    if (!in.KeyDown(kKeyCodes[i].code)) waits_for_release_[i] = false;
    if (!pressed && !waits_for_release_[i] && in.KeyTrigger(kKeyCodes[i].code)) pressed = kKeyCodes[i].key;
  }
  return pressed;
}

void TextInputScreen::Key(int key) {
  if (ended_ || !request_) return;
  switch (key) {
    case kKeyEnter:
      request_->text = line_.text();
      request_->accepted = 1;
      request_->state = INPUTTEXTINFO::kDone;
      End();
      break;
    case kKeyEscape:
      request_->state = INPUTTEXTINFO::kCancelled;
      End();
      break;
    case kKeyBackspace:
      line_.RemoveLastCharacter();
      break;
    default:
      break;
  }
}

int TextInputScreen::WindowMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_CHAR || ended_ || !request_ || MenuOver()) return 1;
  const auto c = static_cast<unsigned char>(wparam & 0xFF);
  const auto limit = static_cast<std::size_t>(std::max(0, request_->max_length));
  if (c >= 0x20 && c != 0x7F && (request_->max_length == 0 || line_.size() < limit)) line_.Append(static_cast<char>(c));
  return 0;  // the typed word buffer does not see what is typed here
}

int TextInputScreen::Draw() {
  DrawSceneBeneath();

  const int left = (kVirtualWidth - kBoxWidth) / 2, top = (kVirtualHeight - kBoxHeight) / 2;
  const POINT a = VirtualToClient(left, top), b = VirtualToClient(left + kBoxWidth, top + kBoxHeight);
  const RECT box{a.x, a.y, b.x, b.y};
  D3DTexture::Draw(nullptr, &box, nullptr, 0xD0000000u);

  const float scale = static_cast<float>(ScreenScale);
  if (!font_) {
    LOGFONTA desc = DefaultMessageFont().desc;
    desc.lfHeight = static_cast<LONG>(kFontHeight * ScreenScale);
    if (FAILED(CreateD3DFontFromLogFont(&font_, &desc))) font_ = nullptr;
  }
  D3DFont* font = font_;
  if (!font) return 0;
  const ShownLines shown =
      ShownText([font](std::string_view ch) { return font->GetTextSize(ch.data(), ch.data() + ch.size()).x; },
                static_cast<float>(kBoxWidth - 2 * kMargin) * scale);
  const float x = static_cast<float>(a.x) + static_cast<float>(kMargin) * scale;
  DrawLine(font, x, static_cast<float>(a.y) + 24.0f * scale, shown.prompt, 0xFFFFFFFFu);
  DrawLine(font, x, static_cast<float>(a.y) + 80.0f * scale, shown.typed, 0xFFFFE080u);
  return 0;  // the font stays for the next frames; the destructor releases it
}

TextInputScreen::ShownLines TextInputScreen::ShownText(const GlyphAdvance& advance, float width) const {
  ShownLines shown;
  if (request_) shown.prompt = HeadThatFits(request_->prompt, width, kShownGlyphs, advance);
  // The typed line shows its end, where the cursor stands.
  const char* cursor = "_";
  shown.typed = TailThatFits(line_.Tail(2 * kShownGlyphs), width - advance(cursor), kShownGlyphs - 1, advance);
  shown.typed += cursor;
  return shown;
}

void TextInputScreen::DrawSceneBeneath() {
  const auto& stack = ProcessStack();
  const auto self = std::find(stack.begin(), stack.end(), this);
  if (self == stack.begin() || self == stack.end() || !(*(self - 1))->draw_enabled) return;
  CProcess* beneath = *(self - 1);
  // The scene beneath may draw another scene as its backdrop, the first drawing one from the top:
  // this screen lies over the scene and is none of it, so it is out of that search meanwhile.
  const BYTE drawn = draw_enabled;
  draw_enabled = 0;
  {
    process_hold_t hold(beneath);
    beneath->Draw();
  }
  draw_enabled = drawn;
}

void TextInputScreen::End() {
  if (ended_) return;
  ended_ = true;
  DIApplication::Instance().Refresh();  // the key that ended it does not reach the scene
  Release();
}

void UseTextInputScreen() {
  SetTextInputScreen([](std::shared_ptr<INPUTTEXTINFO> request) { new TextInputScreen(std::move(request)); });
}

#include "adv/system/text_input_screen.h"

#include <algorithm>
#include <string_view>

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
  const DIApplication& in = DIApplication::Instance();
  if (in.KeyTrigger(kDiEnter) || in.KeyTrigger(kDiNumpadEnter))
    Key(kKeyEnter);
  else if (in.KeyTrigger(kDiEscape))
    Key(kKeyEscape);
  else if (in.KeyTrigger(kDiBackspace))
    Key(kKeyBackspace);
  return 0;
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
  if (message != WM_CHAR || ended_ || !request_) return 1;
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

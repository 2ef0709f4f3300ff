#include "adv/system/text_input_screen.h"

#include <algorithm>

#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "core/codepage.h"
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

// The byte length of the text without its last character.
std::size_t WithoutLastCharacter(const std::string& text) {
  std::size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += (sorvane::is_cp932_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return last;
}

void DrawLine(D3DFont* font, float x, float y, const std::string& line, D3DCOLOR colour) {
  if (!font || line.empty()) return;
  font->color = colour;
  font->DrawAt(x, y, line.data(), line.data() + line.size());
}

}  // namespace

TextInputScreen::TextInputScreen(std::shared_ptr<INPUTTEXTINFO> request)
    : CProcess(kName), request_(std::move(request)) {
  if (!request_) return;
  text_ = request_->text;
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
      request_->text = text_;
      request_->accepted = 1;
      request_->state = INPUTTEXTINFO::kDone;
      End();
      break;
    case kKeyEscape:
      request_->state = INPUTTEXTINFO::kCancelled;
      End();
      break;
    case kKeyBackspace:
      text_.resize(WithoutLastCharacter(text_));
      break;
    default:
      break;
  }
}

int TextInputScreen::WindowMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_CHAR || ended_ || !request_) return 1;
  const auto c = static_cast<unsigned char>(wparam & 0xFF);
  const auto limit = static_cast<std::size_t>(std::max(0, request_->max_length));
  if (c >= 0x20 && c != 0x7F && (request_->max_length == 0 || text_.size() < limit))
    text_.push_back(static_cast<char>(c));
  return 0;  // the typed word buffer does not see what is typed here
}

int TextInputScreen::Draw() {
  DrawSceneBeneath();

  const int w = 800, h = 150;
  const int left = (kVirtualWidth - w) / 2, top = (kVirtualHeight - h) / 2;
  const POINT a = VirtualToClient(left, top), b = VirtualToClient(left + w, top + h);
  const RECT box{a.x, a.y, b.x, b.y};
  D3DTexture::Draw(nullptr, &box, nullptr, 0xD0000000u);

  if (!font_) {
    LOGFONTA desc = DefaultMessageFont().desc;
    desc.lfHeight = static_cast<LONG>(28 * ScreenScale);
    if (FAILED(CreateD3DFontFromLogFont(&font_, &desc))) font_ = nullptr;
  }
  D3DFont* font = font_;
  if (!font) return 0;
  const float x = static_cast<float>(a.x) + 24.0f * static_cast<float>(ScreenScale);
  DrawLine(font, x, static_cast<float>(a.y) + 24.0f * static_cast<float>(ScreenScale), request_ ? request_->prompt : "",
           0xFFFFFFFFu);
  DrawLine(font, x, static_cast<float>(a.y) + 80.0f * static_cast<float>(ScreenScale), text_ + "_", 0xFFFFE080u);
  return 0;  // the font stays for the next frames; the destructor releases it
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

// The text input screen: the in-game form of the text input request a script makes. It stands on
// top of the process stack over the scene (which stays drawn beneath it), shows the prompt and the
// line being typed (as much of each as its box holds: the prompt's start, the line's end), and ends
// with Enter (the text is taken), Escape (cancelled) or, for the request that replaced it, a newer
// request. Typed characters arrive as WM_CHAR; Backspace removes the last character (a double-byte
// one whole). While a top-level menu (the system menu, a save or load screen, a question box) stands
// over it, the menu takes the keys: the screen waits with its line as it is, and afterwards a key
// still held from the menu acts only once it was let go and pressed again.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "adv/system/line_fit.h"
#include "adv/system/typed_line.h"
#include "app/shell/process.h"
#include "app/shell/text_input.h"

class D3DFont;

class TextInputScreen : public CProcess {
 public:
  static constexpr const char* kName = "TextInput";
  static constexpr int kKeyEnter = 13;
  static constexpr int kKeyEscape = 27;
  static constexpr int kKeyBackspace = 8;

  explicit TextInputScreen(std::shared_ptr<INPUTTEXTINFO> request);
  ~TextInputScreen() override;

  int Update(double dt) override;
  int Draw() override;
  int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

  // Enter, Escape or Backspace (virtual key numbers).
  void Key(int key);
  const std::string& text() const { return line_.text(); }

  // What the box shows of the prompt (its start) and of the typed line with its cursor (its end),
  // for a box `width` wide whose font lays a character out `advance` wide. Only what fits is
  // measured and kept, so a frame costs the same for a prompt or a line of any length.
  struct ShownLines {
    std::string_view prompt;
    std::string typed;
  };
  ShownLines ShownText(const GlyphAdvance& advance, float width) const;

 private:
  void End();
  // Whether a top-level menu stands over the screen, which then takes no key or character.
  static bool MenuOver();
  // The key of the DirectInput codes pressed in this poll, 0 for none; a code pressed while a menu
  // was over the screen counts only after it was seen up.
  int PressedKey();
  // The process beneath (the scene that asked) draws first.
  void DrawSceneBeneath();
  std::shared_ptr<INPUTTEXTINFO> request_;
  TypedLine line_;
  bool ended_ = false;
  // For each DirectInput code the screen reads: it was down, or may have been, while a menu was
  // over the screen, and has not been seen up since.
  std::array<bool, 4> waits_for_release_{};
  D3DFont* font_ = nullptr;  // made on the first draw, released with the screen
};

// Makes the screen the one that shows text input requests.
void UseTextInputScreen();

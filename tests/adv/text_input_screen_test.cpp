// The text input screen's line: bytes typed one at a time and characters taken off its end agree
// with a walk from its start, however many double-byte leads it holds; the box shows and measures
// only what fits it, the prompt's start and the typed line's end, for any length of either; and a
// top-level menu over the screen takes its keys and characters until it closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "adv/input_test_support.h"
#include "adv/system/line_fit.h"
#include "adv/system/system_commands.h"
#include "adv/system/text_input_screen.h"
#include "adv/system/typed_line.h"
#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "core/codepage.h"
#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"

namespace {

// The start of the last character, found by walking from the line's start.
std::size_t LastStartFromTheStart(const std::string& text) {
  std::size_t at = 0, last = 0;
  while (at < text.size()) {
    last = at;
    at += sorvane::is_cp932_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  }
  return last;
}

bool IsCharacterStart(const std::string& text, std::size_t at) {
  std::size_t i = 0;
  while (i < at) i += sorvane::is_cp932_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return i == at;
}

// A fixed-pitch font: a double-byte character 28 wide, a single byte 14. Counts the bytes measured.
struct CountingAdvance {
  std::size_t* measured;
  float operator()(std::string_view ch) const {
    *measured += ch.size();
    return ch.size() == 2 ? 28.0f : 14.0f;
  }
};

}  // namespace

// Lines of many leads in a row (＝ is 0x81 0x81, so only a walk from the start tells where its
// characters begin), lone leads at the end and plain letters, over several of the line's marks.
TEST(TypedLine, TheEndAndTheMarksAgreeWithAWalkFromTheStart) {
  const std::string pieces[] = {std::string(700, '\x81'), "\x81" + std::string(601, 'a'), "a\x82\xa0\x81\x81\x81z\x9f",
                                std::string(3, '\x81') + "b"};
  for (const std::string& piece : pieces) {
    for (const bool from_default : {false, true}) {
      TypedLine line(from_default ? piece : std::string());
      std::string expected = from_default ? piece : std::string();
      if (!from_default) {
        for (char c : piece) {
          line.Append(c);
          expected.push_back(c);
        }
      }
      ASSERT_EQ(line.text(), expected);
      // The line's marks are character starts close before any place asked for.
      for (std::size_t at = 0; at <= expected.size(); at += 37) {
        const std::size_t start = line.CharacterStartBefore(at);
        EXPECT_LE(start, at);
        EXPECT_LE(at - start, TypedLine::kMarkStride + 1) << at;
        EXPECT_TRUE(IsCharacterStart(expected, start)) << start;
      }
      // Backspace after Backspace, and a byte typed between some of them.
      for (int step = 0; !expected.empty(); ++step) {
        expected.resize(LastStartFromTheStart(expected));
        line.RemoveLastCharacter();
        if (step % 5 == 4) {
          line.Append('\x82');
          expected.push_back('\x82');
        }
        ASSERT_EQ(line.text(), expected) << "step " << step;
      }
      line.RemoveLastCharacter();  // nothing left: nothing happens
      EXPECT_EQ(line.text(), "");
    }
  }
}

// A prompt and a default text of a megabyte each: the box measures a line's worth of each, shows
// the prompt's start and the typed line's end with its cursor, and both fit its width. A short
// prompt and text are shown whole, as they are.
TEST(TextInputScreen, TheBoxMeasuresAndShowsOnlyWhatFitsIt) {
  const float width = 752.0f;
  struct Case {
    std::string prompt, text;
    bool whole;
  } const cases[] = {
      {"Your name?", "Aya", true},
      {std::string(1 << 20, 'p') + "P", "t" + std::string(1 << 20, '\x81'), false},
      {std::string(1 << 20, '\x82'), std::string(1 << 20, 'x') + "\x82\xa0", false},
  };
  for (const Case& c : cases) {
    auto request = std::make_shared<INPUTTEXTINFO>();
    request->prompt = c.prompt;
    request->text = c.text;
    TextInputScreen screen(request);
    std::size_t measured = 0;
    const TextInputScreen::ShownLines shown = screen.ShownText(CountingAdvance{&measured}, width);
    std::size_t probe = 0;
    const CountingAdvance advance{&probe};
    EXPECT_LE(measured, 1024u) << "bytes measured for a prompt of " << c.prompt.size();
    if (c.whole) {
      EXPECT_EQ(shown.prompt, c.prompt);
      EXPECT_EQ(shown.typed, c.text + "_");
      continue;
    }
    EXPECT_TRUE(c.prompt.starts_with(shown.prompt));
    EXPECT_TRUE((c.text + "_").ends_with(shown.typed));
    float prompt_width = 0, typed_width = 0;
    for (std::string_view rest = shown.prompt; !rest.empty();) {
      const std::size_t n = sorvane::is_cp932_lead_byte(static_cast<unsigned char>(rest[0])) && rest.size() > 1 ? 2 : 1;
      prompt_width += advance(rest.substr(0, n));
      rest.remove_prefix(n);
    }
    for (std::string_view rest = shown.typed; !rest.empty();) {
      const std::size_t n = sorvane::is_cp932_lead_byte(static_cast<unsigned char>(rest[0])) && rest.size() > 1 ? 2 : 1;
      typed_width += advance(rest.substr(0, n));
      rest.remove_prefix(n);
    }
    // Full: another character would not fit.
    EXPECT_LE(prompt_width, width);
    EXPECT_GT(prompt_width, width - 28.0f);
    EXPECT_LE(typed_width, width);
    EXPECT_GT(typed_width, width - 28.0f);
  }
  // The typed line's end stays whole characters: 0x81 0x81 pairs from the "t" on.
  auto request = std::make_shared<INPUTTEXTINFO>();
  request->text = "t" + std::string(1 << 20, '\x81');
  TextInputScreen screen(request);
  std::size_t measured = 0;
  const std::string typed = screen.ShownText(CountingAdvance{&measured}, width).typed;
  EXPECT_EQ(typed.size() % 2, 1u);  // pairs and the cursor
}

TEST(LineFit, ABoxTooNarrowForOneCharacterShowsNone) {
  std::size_t measured = 0;
  EXPECT_EQ(HeadThatFits("\x82\xa0z", 20.0f, 10, CountingAdvance{&measured}), "");
  EXPECT_EQ(TailThatFits("z\x82\xa0", 20.0f, 10, CountingAdvance{&measured}), "");
  EXPECT_EQ(HeadThatFits("abcdef", 1000.0f, 3, CountingAdvance{&measured}), "abc");  // at most 3 glyphs
  EXPECT_EQ(TailThatFits("abcdef", 1000.0f, 3, CountingAdvance{&measured}), "def");
}

// What the box draws on the device: a line's worth of glyphs for a prompt and a default text of
// 64 KB each, as many as for prompts and texts just long enough to fill it.
TEST(TextInputScreen, AFrameDrawsALinesWorthOfGlyphsForAnyLength) {
  D3DApplication app;
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 1280;
  pp.BackBufferHeight = 720;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  ASSERT_EQ(app.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
  SetClientSize(1280, 720);
  auto primitives = [&](std::size_t bytes) {
    auto request = std::make_shared<INPUTTEXTINFO>();
    request->prompt = std::string(bytes, 'p');
    request->text = std::string(bytes, 't');
    TextInputScreen screen(request);
    screen.Draw();  // the glyphs are made
    app.device->Backend().ResetStats();
    screen.Draw();
    return app.device->Backend().Stats().primitives;
  };
  const std::size_t filled = primitives(200);
  const std::size_t huge = primitives(64 * 1024);
  EXPECT_GT(filled, 100u);  // the box and two full lines
  EXPECT_EQ(huge, filled);
}

namespace {

// The system screens with a top-level menu open or not.
struct MenuOverScreens : NullScenarioSystemScreens {
  bool ToplevelMenuOpen() override { return open; }
  bool open = false;
};

void Press(int code) {
  input_test::Feed(sorvane::platform::InputEventKind::KeyDown, code);
  DIApplication::Instance().Poll();
}
void LetGo(int code) {
  input_test::Feed(sorvane::platform::InputEventKind::KeyUp, code);
  DIApplication::Instance().Poll();
}

}  // namespace

// With a menu over it (the system menu, a save screen, a question box) the screen's update and
// characters change nothing: Enter, Escape and Backspace belong to the menu. When the menu closes
// the line is as it was; a key held from the menu does nothing, in the poll the menu closed in (the
// screen may run in it) and after; let go and pressed again, it acts as it always does.
TEST(TextInputScreen, AMenuOverTheScreenTakesItsKeysUntilItCloses) {
  struct Case {
    const char* name;
    int code;  // DirectInput code
    std::int32_t state;
    std::string text;  // the screen's line after the press that acts
  } const cases[] = {
      {"Enter", 0x1C, INPUTTEXTINFO::kDone, "Kai"},
      {"numpad Enter", 0x9C, INPUTTEXTINFO::kDone, "Kai"},
      {"Escape", 0x01, INPUTTEXTINFO::kCancelled, "Kai"},
      {"Backspace", 0x0E, INPUTTEXTINFO::kDialogOpen, "Ka"},
  };
  MenuOverScreens screens;
  SystemScreensSlot().Use(&screens);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_test::Reset();
    auto request = std::make_shared<INPUTTEXTINFO>();
    request->text = "Ka";
    auto* screen = new TextInputScreen(request);
    process_hold_t hold(screen);  // the screen stays readable after it ended
    EXPECT_EQ(screen->WindowMessage(nullptr, WM_CHAR, 'i', 0), 0);

    screens.open = true;
    EXPECT_EQ(screen->WindowMessage(nullptr, WM_CHAR, 'x', 0), 1);  // not taken
    Press(c.code);
    screen->Update(0.05);
    EXPECT_EQ(request->state, INPUTTEXTINFO::kDialogOpen);
    EXPECT_EQ(screen->text(), "Kai");
    // The press that closed the menu, in the same poll, and held on after it.
    screens.open = false;
    screen->Update(0.0);
    DIApplication::Instance().Poll();
    screen->Update(0.05);
    EXPECT_EQ(request->state, INPUTTEXTINFO::kDialogOpen);
    EXPECT_EQ(screen->text(), "Kai");
    // Let go and pressed afresh with the menu gone: the key acts.
    LetGo(c.code);
    screen->Update(0.05);
    Press(c.code);
    screen->Update(0.05);
    EXPECT_EQ(request->state, c.state);
    EXPECT_EQ(screen->text(), c.text);
    if (c.state == INPUTTEXTINFO::kDone) {
      EXPECT_EQ(request->text, "Kai");
    }
    if (request->state == INPUTTEXTINFO::kDialogOpen) screen->Release();
  }
  input_test::Reset();
  SystemScreensSlot().Use(nullptr);
}

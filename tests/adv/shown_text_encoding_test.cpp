// The encoding warning for every script text that is shown: a page line, a speaker name, the options
// of a choice, a menu item or a save point's title in UTF-8 names its script once, under the script
// function a running script gave it to.
#include <algorithm>
#include <string>
#include <vector>

#include "adv/choice/choice_start.h"
#include "adv/choice/select_menu.h"
#include "adv/commands/page_command_operations.h"
#include "adv/engine/script_engine_hooks.h"
#include "adv/menus/script_menu.h"
#include "adv/system/text_input_commands.h"
#include "app/shell/screen_geometry.h"
#include "engine_fixture.h"
#include "script/bindings/register_script_functions.h"
#include "script/bindings/script_operations.h"

namespace {

class ShownTextEncodingTest : public advtest::EngineTest {
 protected:
  void SetUp() override {
    saved_input_text_ = ScriptEngineHooks().input_text;
    ScriptEngineHooks().input_text = LuaInputText;
    EngineTest::SetUp();
    ScreenWidth = 1280;
    ScreenHeight = 720;
    GameRect = RECT{0, 0, 1280, 720};
    ScriptMenus().metricsRead = true;
    UseScriptFunctionSet();
    const std::vector<std::string> before = sorvane::script::FilledScriptOperations();
    FillPageCommandOperations();
    FillChoiceOperations();
    for (const std::string& name : sorvane::script::FilledScriptOperations())
      if (std::find(before.begin(), before.end(), name) == before.end()) filled_.push_back(name);
  }
  void TearDown() override {
    KeptTextInput().reset();
    ScriptEngineHooks().input_text = saved_input_text_;
    for (const std::string& name : filled_) sorvane::script::ClearScriptOperation(name);
    ResetSelectMenus();
    script_menus::DestroyAll();
    EngineTest::TearDown();
  }

  // Runs `body` as the label "top" of a new script and gives the log lines that warn of the encoding
  // of that script's text.
  std::vector<std::string> Warnings(const std::string& name, const std::string& body) {
    static int made = 0;  // the warning is once per script for the whole run: a new name each time
    const std::string script = name + "_" + std::to_string(++made);
    WriteScript(script,
                "local function options(...) local t = {...} for i = #t + 1, 16 do t[i] = '' end "
                "return unpack(t) end\n_" +
                    script + "_jump_ = function(label)\n" + body + "\nend\n_" + script + "_loop_ = function() end\n");
    log.clear();
    EXPECT_EQ(ExecScript(Path(script).c_str(), "top"), 1) << log;
    std::vector<std::string> warnings;
    for (std::size_t at = log.find("encoding looks wrong"); at != std::string::npos;
         at = log.find("encoding looks wrong", at + 1)) {
      const std::size_t start = log.rfind("script:", at);
      warnings.push_back(log.substr(start, log.find('\n', at) - start));
    }
    for (const std::string& line : warnings) EXPECT_NE(line.find("\"" + script + "\""), std::string::npos) << line;
    return warnings;
  }

 private:
  std::vector<std::string> filled_;
  lua_CFunction saved_input_text_ = nullptr;
};

TEST_F(ShownTextEncodingTest, AUtf8NameOrOptionNamesItsScriptOnce) {
  const std::string narrator = "'Narr\xC3\xA1tor'";  // "Narrátor" in UTF-8
  struct Case {
    const char* script;
    std::string body;
    const char* function;  // the function named in the one warning; null: no warning
  } const cases[] = {
      // Once per script, whichever function meets the next UTF-8 text of it.
      {"speaker", "_name(" + narrator + ") _name(" + narrator + ") _param('Ja, gern \xC3\xA9', 1, '')", "_name"},
      {"options",
       "_select(1, false, 0, options('Ja', 'Nein, danke sch\xC3\xB6n')) "
       "_select(2, false, 0, options('Gr\xC3\xBC\xC3\x9F Gott'))",
       "_select"},
      {"menu_item", "_param('Caf\xC3\xA9', 1, '') _param('Tee', 2, '')", "_param"},
      {"save_title", "_save('top', 'Kapitel \xC3\xBC', false)", "_save"},
      {"input_prompt", "_input_text('Dein Name, bitte \xC3\xA9', 'Ari')", "_input_text"},
      {"input_default", "_input_text('Name', 'J\xC3\xBCrgen')", "_input_text"},
      {"cp932", "_name('\x82\xa0') _param('\x82\xa2', 1, '') _select(3, false, 0, options('\x96\x82\x96\x40'))",
       nullptr},
      {"ascii", "_name('Ari') _select(4, true, 0, options('Go down into the tunnel', 'Wait'))", nullptr},
      // A page line is named when the script gives it, before the page's later speaker name (last: the page it
      // starts stays unplayed in this fixture).
      {"page_line", "_text('Caf\xC3\xA9 au lait') _name(" + narrator + ")", "_text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<std::string> warnings = Warnings(c.script, c.body);
    ASSERT_EQ(warnings.size(), c.function ? 1u : 0u) << log;
    if (c.function) {
      EXPECT_EQ(warnings[0].rfind(std::string("script:") + c.function + ": warning.", 0), 0u) << warnings[0];
      EXPECT_NE(warnings[0].find("reads as UTF-8"), std::string::npos) << warnings[0];
    }
  }
}

}  // namespace

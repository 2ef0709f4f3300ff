#include "adv/system/text_input_commands.h"

#include <string>
#include <utility>

#include "adv/message/script_text_encoding.h"
#include "app/shell/messages.h"
#include "device/input/di_application.h"

namespace {

// The keyboard's window messages: key down and up, the characters typed, their dead and system
// forms and the whole Unicode character.
constexpr UINT kFirstKeyboardMessage = WM_KEYDOWN;  // 0x100
constexpr UINT kLastKeyboardMessage = WM_UNICHAR;   // 0x109

}  // namespace

std::shared_ptr<INPUTTEXTINFO>& KeptTextInput() {
  static std::shared_ptr<INPUTTEXTINFO> kept;
  return kept;
}

int LuaInputText(lua_State* L) {
  const char* prompt = lua_tostring(L, 1);
  const char* text = lua_tostring(L, 2);
  std::string p = prompt ? prompt : "";
  std::string t = text ? text : "";
  lua_settop(L, 0);  // the stack's strings are gone from here on: only the copies are read
  CheckShownScriptText("_input_text", p.c_str());  // the input screen shows both
  CheckShownScriptText("_input_text", t.c_str());
  // Keys typed before the request must not land in the answer: neither those still queued as
  // messages nor those the input devices hold.
  RemovePendingMessages(kFirstKeyboardMessage, kLastKeyboardMessage);
  DIApplication::Instance().Refresh();
  KeptTextInput() = RequestTextInput(std::move(p), std::move(t));
  return 0;
}

int LuaInputedText(lua_State* L) {
  lua_settop(L, 0);
  std::shared_ptr<INPUTTEXTINFO> request = std::move(KeptTextInput());
  KeptTextInput().reset();
  if (!request) {
    lua_pushnumber(L, -2);
    return 1;
  }
  lua_pushnumber(L, request->accepted ? 1 : 0);
  lua_pushstring(L, request->text.c_str());
  return 2;
}

void EndKeptTextInput() {
  const std::shared_ptr<INPUTTEXTINFO> request = std::exchange(KeptTextInput(), nullptr);
  if (request && request->state != INPUTTEXTINFO::kDone) request->state = INPUTTEXTINFO::kCancelled;
}

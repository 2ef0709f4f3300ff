// `_input_text` and `_inputed_text`: a script asks the player for a line of text and later takes
// the answer. The request goes to the main window, which shows the text input screen; the script
// side keeps the last request and hands its answer out once.
#pragma once

#include <memory>

#include "app/shell/text_input.h"
#include "script/lua_api.h"

// `_input_text` (prompt, default text): no results.
int LuaInputText(lua_State* L);
// `_inputed_text`: 1 or 0 (accepted) and the text; -2 when there is no request to take.
int LuaInputedText(lua_State* L);

// The request the script side keeps (tests, the reset).
std::shared_ptr<INPUTTEXTINFO>& KeptTextInput();
// The game reset (a load, the restart to the title): the kept request ends, cancelled unless it was
// answered, and is no longer kept. Its screen goes with the old game's processes and the game that
// follows never asks for its answer; left open, it would keep the keys from the scene for good, and
// one still waiting for its screen would open over the new game.
void EndKeptTextInput();

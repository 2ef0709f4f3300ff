// Readable Lua errors: the message handler of protected calls and the dump of a Lua call stack with
// the locals and upvalues of every frame.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "script/lua_api.h"

// The message handler installed by LuaState::Open: replaces the error value by its message followed
// by the dump of the call stack.
int LuaTraceback(lua_State* state);

// The error value on top of `state` (its text, or "unknown error" when it is neither a string nor a
// number) followed by the call stack of `thread`, or of `state` when no thread is given. The text
// is cut at kMaxLuaErrorText bytes (with a line saying so): an error raised again with its own
// traceback, level after level, would otherwise double at each one.
inline constexpr std::size_t kMaxLuaErrorText = std::size_t{16} * 1024;
std::string FormatLuaError(lua_State* state, lua_State* thread);

// One line per activation record of `state`, from the innermost outwards, joined by "\r\n" (no line
// break after the last). Tail calls and the native frames before the first Lua frame are left out.
void WriteLuaCallStack(std::ostream& out, lua_State* state);

// Writes the value at `index`. Tables are expanded when `expand` is set, their keys and values by
// `expand_children`; a table that was already written in this value, or that lies deeper than a
// fixed limit, is written as its address.
void WriteLuaValue(std::ostream& out, lua_State* state, int index, bool expand, bool expand_children);

// Turns every slash, and every slash followed by a backslash, into one backslash.
std::string NormalizePathSeparators(std::string_view text);

// Turns the relative file name of a chunk loaded from a file into the path of that script. Filled
// in by the owner of the resource paths; names are written unchanged while it is unset.
using ScriptSourcePathResolver = std::string (*)(const std::string& name);
void SetScriptSourcePathResolver(ScriptSourcePathResolver resolver);

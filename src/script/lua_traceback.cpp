/*
 * Renders Lua errors, call stacks and single values as text read straight off the Lua stack.
 * LuaTraceback gets its string from FormatLuaError, which writes the message and lets
 * WriteLuaCallStack walk the activation records. Shown upvalues and locals go through
 * WriteLuaValue into WriteValue, which recurses through the table and userdata writers with one
 * shared DumpContext. These inner writers push values while they read, so the indexes they pass
 * along must be absolute. The path resolver is the one piece of state kept between calls.
 */
#include "script/lua_traceback.h"

#include <cstring>
#include <sstream>
#include <unordered_set>

#include "script/fpu_precision.h"
#include "script/lua_stack_guards.h"

namespace {

// How deep nested tables are expanded inside one dumped value.
constexpr int kMaxTableDepth = 8;

ScriptSourcePathResolver g_path_resolver = nullptr;

// What one dumped value has expanded so far: every table at most once, and not too deep.
struct DumpContext {
  // Marks stay after a table is finished, so this stops cycles and also shortens repeats: in {t,
  // t} the first t is expanded and the second is written as its address.
  std::unordered_set<const void*> expanded;
  int depth = 0;
};

// Declared ahead because the table and userdata writers call back into it.
void WriteValue(std::ostream& out, lua_State* L, int index, bool expand, bool expand_children, DumpContext& context);

bool IsArrayKey(lua_State* L, int index, std::size_t length) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  const lua_Number key = lua_tonumber(L, index);
  // The range is tested before the cast, so a negative, huge or NaN key never reaches the
  // conversion to size_t. With length 3, keys 1 to 3 pass, while 2.5 and 4 do not.
  return key >= 1 && key <= static_cast<lua_Number>(length) &&
         key == static_cast<lua_Number>(static_cast<std::size_t>(key));
}

void WriteTable(std::ostream& out, lua_State* L, int index, bool expand, bool expand_children, DumpContext& context) {
  const void* table = lua_topointer(L, index);
  // The insert comes last on purpose: a table written as an address because of `expand` or the
  // depth is not marked, and can still be expanded if met again higher up. Depths 0 to 7 expand.
  if (!expand || context.depth >= kMaxTableDepth || !context.expanded.insert(table).second) {
    out << "{" << table << "}";
    return;
  }
  ++context.depth;
  out << "{";
  // The array part is written first, in order and without keys; a hole inside the length shows as
  // nil. The table {10, 20, x=5} becomes {10,20, "x"=5}.
  const std::size_t length = lua_objlen(L, index);
  for (std::size_t i = 1; i <= length; ++i) {
    if (i > 1) out << ",";
    lua_rawgeti(L, index, static_cast<int>(i));
    WriteValue(out, L, lua_gettop(L), expand_children, expand_children, context);
    lua_pop(L, 1);
  }
  bool first = true;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    const int value = lua_gettop(L);
    const int key = value - 1;
    // Keys 1 to length were written by the loop above and would otherwise appear twice.
    if (!IsArrayKey(L, key, length)) {
      if (first) {
        if (length > 0) out << ", ";
        first = false;
      } else {
        out << ",";
      }
      WriteValue(out, L, key, expand_children, expand_children, context);
      out << "=";
      WriteValue(out, L, value, expand_children, expand_children, context);
    }
    // Drops the value but leaves the key on top, where lua_next needs it to find the next entry.
    lua_settop(L, key);
  }
  out << "}";
  --context.depth;
}

void WriteUserdata(std::ostream& out, lua_State* L, int index, bool expand, bool expand_children,
                   DumpContext& context) {
  out << "<" << lua_touserdata(L, index) << "," << lua_objlen(L, index);
  if (expand) {
    LuaTopGuard top(L);
    if (lua_getmetatable(L, index)) {
      // The raw lookup keeps a metatable's own __index from running script code here.
      lua_pushstring(L, "__tostring");
      lua_rawget(L, -2);
      if (lua_type(L, -1) == LUA_TFUNCTION) {
        lua_pushvalue(L, index);
        // Handler index 0 means a failing __tostring does not start another traceback inside this
        // one.
        if (lua_pcall(L, 1, 1, 0) == 0) {
          out << ",";
          if (lua_type(L, -1) == LUA_TSTRING) {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            // Written without the quotes that WriteValue puts around strings, as this is a
            // description and not a string value.
            out << std::string_view(text, length);
          } else {
            WriteValue(out, L, lua_gettop(L), expand_children, expand_children, context);
          }
        }
        // An error inside __tostring writes nothing.
      }
    }
  }
  out << ">";
}

void WriteValue(std::ostream& out, lua_State* L, int index, bool expand, bool expand_children, DumpContext& context) {
  FpuPrecisionGuard precision;
  // Expanding pushes a few values per level.
  if (!lua_checkstack(L, 6)) {
    out << "...";
    return;
  }
  switch (lua_type(L, index)) {
    case LUA_TNONE:
      out << "none";
      break;
    case LUA_TNIL:
      out << "nil";
      break;
    case LUA_TBOOLEAN:
      out << (lua_toboolean(L, index) ? "true" : "false");
      break;
    case LUA_TNUMBER:
      // Reading with lua_tonumber leaves the stack slot as it is; converting a numeric key to a
      // string in place would confuse lua_next in WriteTable.
      out << lua_tonumber(L, index);
      break;
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      if (text) {
        out << '"' << std::string_view(text, length) << '"';
      } else {
        out << "(NULL)";
      }
      break;
    }
    case LUA_TLIGHTUSERDATA:
      out << "<" << lua_touserdata(L, index) << ">";
      break;
    case LUA_TFUNCTION:
      out << "fun(" << lua_topointer(L, index) << ")";
      break;
    case LUA_TTHREAD:
      out << "co(" << lua_topointer(L, index) << ")";
      break;
    case LUA_TTABLE:
      WriteTable(out, L, index, expand, expand_children, context);
      break;
    case LUA_TUSERDATA:
      WriteUserdata(out, L, index, expand, expand_children, context);
      break;
    default:
      out << "unknown";
      break;
  }
}

// Names the dump leaves out: none, empty, internal "(...)" names and "_"-prefixed ones.
bool IsShownName(const char* name) { return name && name[0] != '\0' && name[0] != '(' && name[0] != '_'; }

// Whether a path names no root: it starts with no separator and no drive letter.
bool IsRelativePath(const std::string& path) {
  if (path.empty()) return true;
  if (path[0] == '\\' || path[0] == '/') return false;
  const unsigned char first = static_cast<unsigned char>(path[0]);
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return !(letter && path.size() >= 2 && path[1] == ':');
}

void WriteLocation(std::ostream& out, const lua_Debug& ar) {
  if (ar.source && ar.source[0] == '@') {
    // Separators are unified before the root test, so the resolver receives names with backslashes
    // only.
    std::string path = NormalizePathSeparators(ar.short_src);
    if (IsRelativePath(path) && g_path_resolver) path = g_path_resolver(path);
    out << path;
  } else {
    out << '"' << ar.short_src << '"';
  }
}

}  // namespace

void SetScriptSourcePathResolver(ScriptSourcePathResolver resolver) { g_path_resolver = resolver; }

std::string NormalizePathSeparators(std::string_view text) {
  // A slash is never the second byte of a double-byte character, and the byte after a slash always
  // starts a character, so the bytes can be rewritten without decoding the code page.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/') {
      // Skips the backslash of a "/\" pair, so `a/\b` gives `a\b`, while `a//b` keeps two
      // separators and gives `a\\b`.
      if (i + 1 < text.size() && text[i + 1] == '\\') ++i;
      out += '\\';
    } else {
      out += text[i];
    }
  }
  return out;
}

void WriteLuaValue(std::ostream& out, lua_State* state, int index, bool expand, bool expand_children) {
  // A fresh context per value: a table held by two locals is expanded under both.
  DumpContext context;
  WriteValue(out, state, LuaAbsIndex(state, index), expand, expand_children, context);
}

void WriteLuaCallStack(std::ostream& out, lua_State* L) {
  LuaTopGuard end_top(L);
  const int top = end_top.top();
  bool written = false;
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar) != 0; ++level) {
    if (!lua_checkstack(L, 4)) break;
    // The "f" option also pushes the frame's function, which the upvalue loop below reads.
    lua_getinfo(L, "Slunf", &ar);
    const int function = lua_gettop(L);
    const bool tail = std::strcmp(ar.what, "tail") == 0;
    const bool native = std::strcmp(ar.what, "C") == 0;
    // When called from the message handler, level 0 is the handler itself, a native frame dropped
    // here. Native frames further out are kept once a Lua frame has been written.
    if (tail || (!written && native)) {
      lua_settop(L, top);
      continue;
    }
    if (written) out << "\r\n";
    written = true;

    WriteLocation(out, ar);
    // Native frames have no current line (-1), so a kept one reads like `"[C]": pcall()`.
    if (ar.currentline != -1) out << "(" << ar.currentline << ")";
    out << ":";
    if (ar.name && ar.name[0] != '\0') out << " " << ar.name << "()";

    if (ar.nups > 0 && lua_isfunction(L, function)) {
      for (int i = 1; i <= ar.nups; ++i) {
        const char* name = lua_getupvalue(L, function, i);
        if (IsShownName(name)) {
          out << " " << name << "=";
          WriteLuaValue(out, L, lua_gettop(L), true, true);
        }
        // Drops the upvalue but keeps the function for the next round.
        lua_settop(L, function);
      }
    }
    // lua_getlocal returns null and pushes nothing past the last active local, which ends the
    // loop.
    for (int i = 1;; ++i) {
      const char* name = lua_getlocal(L, &ar, i);
      if (!name) break;
      if (IsShownName(name)) {
        out << " " << name << "=";
        WriteLuaValue(out, L, lua_gettop(L), true, true);
      }
      lua_settop(L, function);
    }
    lua_settop(L, top);
  }
}

std::string FormatLuaError(lua_State* state, lua_State* thread) {
  std::ostringstream out;
  const int type = lua_type(state, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    lua_pushvalue(state, -1);  // a number is turned into text on a copy
    std::size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    out << NormalizePathSeparators(std::string_view(text, length)) << "\r\n";
    lua_pop(state, 1);
  } else {
    out << "unknown error\r\n";
  }
  out << "-- Lua call stack\r\n";
  WriteLuaCallStack(out, thread ? thread : state);
  out << "--\r\n";
  std::string text = std::move(out).str();
  // Text of exactly the limit is left whole. The note is added after the cut, so a shortened
  // result is slightly longer than the limit.
  if (text.size() > kMaxLuaErrorText) {
    text.resize(kMaxLuaErrorText);
    text += "\r\n(the rest of the error text is left out)\r\n";
  }
  return text;
}

int LuaTraceback(lua_State* state) {
  // Must run before the stack is cleared, since it reads the error value from the top. The failed
  // call is not yet unwound at this point, so its frames can still be walked.
  std::string text = FormatLuaError(state, nullptr);
  lua_settop(state, 0);
  lua_pushlstring(state, text.data(), text.size());
  return 1;
}

// One entry of the script call stack, and the rules that derive a script's name and its Lua
// identifier from the path of its file.
#pragma once

#include <string>
#include <string_view>

struct ScriptFrame {
  std::string path;        // the script file's path, as the frame was entered with
  std::string name;        // the file name of `path` without folder and extension
  std::string label;       // the label the frame was entered at; fixed for the frame's life
  std::string identifier;  // `name` made a Lua identifier; the script's functions are named by it

  static ScriptFrame Make(const std::string& path, const std::string& label);
};

// The file name of a path without its folder and extension, at most 255 bytes. Both '/' and '\'
// separate folders, except a '\' that is the second byte of a double-byte (CP932) character.
std::string ScriptFileName(std::string_view path);

// The Lua identifier of a script name: each double-byte character (a CP932 lead byte and the byte
// after it) becomes two underscores, every other byte that is not an ASCII letter, digit or
// underscore becomes one.
std::string ScriptIdentifier(std::string_view name);

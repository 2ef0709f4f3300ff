// What the recording catalogue doubles keep: each call with its arguments as numbers (vectors as three,
// flags as 0 or 1, a command as its id) and a text argument, under the id being dispatched; and the
// one effect every double answers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "effect/effect.h"
#include "effect/effect_command.h"
#include "platform/d3dx9_math.h"

namespace recorded {

struct call_t {
  int id = 0;
  std::string name;
  std::vector<double> args;
  std::string text;
};

struct arg_t {
  std::vector<double> values;
  std::string text;
};

arg_t arg(const D3DXVECTOR3& v);
arg_t arg(float f);
arg_t arg(double d);
arg_t arg(int n);
arg_t arg(std::uint32_t w);
arg_t arg(bool b);
arg_t arg(const char* text);
arg_t arg(const EffectCommand& command);

// Keeps the call and answers the recorded effect.
CEffect* record(const char* name, std::initializer_list<arg_t> args);
std::vector<call_t>& calls();
// The effect the doubles answer: never registered.
CEffect* answer();

}  // namespace recorded

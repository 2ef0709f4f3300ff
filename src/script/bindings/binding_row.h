// One row of the script function set, the one place where a script function is written down: its
// place in the registration order, the registered name, the argument kinds in order, the kind of
// result, and who does its work (the subsystem that owns it, or the binding itself). Rows are
// written with the arguments as text ("string name, int value"), read at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace sorvane::script {

// What a position accepts and what it hands on: a text (or null for nil), a signed or unsigned
// 32-bit integer, a float, a double, or a bool.
enum class ArgKind : std::uint8_t { String, Int, Unsigned, Float, Number, Bool };

// What a binding pushes: nothing, a number, a boolean, a string (nil for a null text), one of the
// three usertypes, or the boolean true after the work is done.
enum class ResultKind : std::uint8_t { None, Number, Boolean, StringOrNil, Const, USERICONINF, BOOL, True };

// The result of `_saved_label`: a text that Lua refers to without owning it.
struct ConstText {
  const char* text = nullptr;
};
// The result of `_LoadUserIcon`: a 32-bit value that Lua owns a copy of.
struct BoolBox {
  std::int32_t value = 0;
};
// The description of the user icon sheet.
struct USERICONINF {
  std::int32_t div_x = 0;
  std::int32_t div_y = 0;
  std::int32_t size = 0;
};

// A converted argument, of the native type of its kind (in the order of ArgKind).
using ArgValue = std::variant<const char*, std::int32_t, std::uint32_t, float, double, bool>;
// A native result before it is pushed (in the order of ResultKind; None and True hold monostate).
using ResultValue =
    std::variant<std::monostate, double, bool, std::optional<std::string>, ConstText, USERICONINF, BoolBox>;

// Work a binding does itself: reads the converted arguments and sets the result.
using OwnWork = void (*)(const ArgValue* args, ResultValue& result);

// Who does the work of a script function. Built: the subsystem that owns the work fills the
// function's slot when the game starts. Own: the binding does the work itself and has no slot.
enum class Operation : std::uint8_t { Built, Own };

struct BindingRow {
  static constexpr std::size_t kMaxArgs = 19;
  static constexpr int kFunctionCount = 416;

  // `order` is the function's place in the registration (1 to kFunctionCount); `arguments` lists
  // the positions as "<kind> <name>" separated by commas ("" for none); "optional <kind> <name>"
  // marks a position the script may leave out (then 0, false or a null text), which only other
  // optional ones may follow. A kind the set does not know, or a place outside the range, stops the
  // build. A row without own work is built.
  consteval BindingRow(int order, const char* name, const char* arguments, ResultKind result)
      : BindingRow(order, name, arguments, result, Operation::Built, nullptr) {}
  consteval BindingRow(int order, const char* name, const char* arguments, ResultKind result, OwnWork own)
      : BindingRow(order, name, arguments, result, Operation::Own, own) {}

  int order;
  const char* name;
  const char* arguments;
  ResultKind result;
  Operation operation;
  OwnWork own;  // set for Operation::Own only
  std::array<ArgKind, kMaxArgs> args{};
  std::array<bool, kMaxArgs> optional{};
  std::size_t arg_count = 0;

 private:
  consteval BindingRow(int order, const char* name, const char* arguments, ResultKind result, Operation operation,
                       OwnWork own)
      : order(order), name(name), arguments(arguments), result(result), operation(operation), own(own) {
    if (order < 1 || order > kFunctionCount) throw "registration place out of range";
    const char* p = arguments;
    while (*p) {
      while (*p == ' ') ++p;
      const char* word = p;
      while (*p && *p != ' ' && *p != ',') ++p;
      if (arg_count == kMaxArgs) throw "too many arguments";
      const bool may_be_absent = Is(word, static_cast<std::size_t>(p - word), "optional");
      if (may_be_absent) {
        while (*p == ' ') ++p;
        word = p;
        while (*p && *p != ' ' && *p != ',') ++p;
      } else if (arg_count > 0 && optional[arg_count - 1]) {
        throw "a required argument after an optional one";
      }
      optional[arg_count] = may_be_absent;
      args[arg_count] = KindOf(word, static_cast<std::size_t>(p - word));
      ++arg_count;
      while (*p && *p != ',') ++p;
      if (*p == ',') ++p;
    }
  }

  static consteval bool Is(const char* word, std::size_t length, const char* kind) {
    std::size_t i = 0;
    for (; i < length; ++i) {
      if (kind[i] != word[i]) return false;
    }
    return kind[i] == '\0';
  }
  static consteval ArgKind KindOf(const char* word, std::size_t length) {
    if (Is(word, length, "string")) return ArgKind::String;
    if (Is(word, length, "int")) return ArgKind::Int;
    if (Is(word, length, "unsigned")) return ArgKind::Unsigned;
    if (Is(word, length, "float")) return ArgKind::Float;
    if (Is(word, length, "number")) return ArgKind::Number;
    if (Is(word, length, "bool")) return ArgKind::Bool;
    throw "unknown argument kind";
  }
};

}  // namespace sorvane::script

// The operation slots behind the script function set. Each script function (other than the few
// whose work the binding does itself) calls the operation filled in under its name by the
// subsystem that owns the work, normally at start-up. A slot is filled with a typed function whose
// parameters and result must match the function's row:
//   string -> const char* (null for nil), int -> std::int32_t, unsigned -> std::uint32_t,
//   float -> float, number -> double, bool -> bool;
//   results: none or true -> void, number -> any arithmetic type but bool, boolean -> bool,
//   string or nil -> std::string or std::optional<std::string> (nullopt for nil),
//   const -> ConstText, USERICONINF -> USERICONINF, BOOL -> BoolBox.
// A script function whose slot is empty (a run without the part that fills it, or a call after
// that part stopped) logs once that it has no operation in this run and gives the neutral result
// of its kind (see NeutralResult).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "script/bindings/binding_row.h"

namespace sorvane::script {

// Thrown by an operation that refuses what the script asked of it: the script function raises a
// script error with the message (the script stops there, as after error()), where any other
// exception is only logged. Throw it before the operation changes anything.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A filled slot seen from the binding: reads the converted arguments, sets the result.
using OperationInvoker = std::function<void(const ArgValue* args, ResultValue& result)>;

// The result a binding gives when it has no operation: nothing, 0, false, an empty string, an
// empty `const` text, a `BOOL` of 0, or the description of an unloaded icon sheet (16, 16, 16).
ResultValue NeutralResult(ResultKind kind);

namespace detail {

// The C++ type of a result, as far as the match against a row needs it.
enum class ResultType : std::uint8_t { Void, Arithmetic, Bool, Text, Const, USERICONINF, BOOL, Other };

template <class T>
constexpr bool kIsArgType =
    std::is_same_v<T, const char*> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, bool>;

template <class T>
constexpr ArgKind ArgKindOf() {
  if constexpr (std::is_same_v<T, const char*>)
    return ArgKind::String;
  else if constexpr (std::is_same_v<T, std::int32_t>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<T, std::uint32_t>)
    return ArgKind::Unsigned;
  else if constexpr (std::is_same_v<T, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<T, double>)
    return ArgKind::Number;
  else
    return ArgKind::Bool;
}

template <class R>
constexpr ResultType ResultTypeOf() {
  if constexpr (std::is_void_v<R>)
    return ResultType::Void;
  else if constexpr (std::is_same_v<R, bool>)
    return ResultType::Bool;
  else if constexpr (std::is_arithmetic_v<R>)
    return ResultType::Arithmetic;
  else if constexpr (std::is_same_v<R, std::string> || std::is_same_v<R, std::optional<std::string>>)
    return ResultType::Text;
  else if constexpr (std::is_same_v<R, ConstText>)
    return ResultType::Const;
  else if constexpr (std::is_same_v<R, USERICONINF>)
    return ResultType::USERICONINF;
  else if constexpr (std::is_same_v<R, BoolBox>)
    return ResultType::BOOL;
  else
    return ResultType::Other;
}

template <class R>
ResultValue ToResult(R&& value) {
  using T = std::decay_t<R>;
  if constexpr (std::is_same_v<T, bool>)
    return ResultValue(std::in_place_type<bool>, value);
  else if constexpr (std::is_arithmetic_v<T>)
    return ResultValue(std::in_place_type<double>, static_cast<double>(value));
  else if constexpr (std::is_same_v<T, std::string>)
    return ResultValue(std::in_place_type<std::optional<std::string>>, std::forward<R>(value));
  else
    return ResultValue(std::forward<R>(value));
}

bool FillSlot(std::string_view name, const ArgKind* kinds, std::size_t count, ResultType result,
              OperationInvoker invoker);

}  // namespace detail

// Fills the slot of the script function `name` with `operation`. False (and a log line) when no
// script function has that name or the operation's signature does not match its row; the slot is
// then left as it was. A filled slot is replaced.
template <class R, class... A>
bool FillScriptOperation(std::string_view name, std::function<R(A...)> operation) {
  static_assert((detail::kIsArgType<A> && ...), "a parameter type that no argument kind hands on");
  static_assert(detail::ResultTypeOf<R>() != detail::ResultType::Other, "a result type that no result kind takes");
  constexpr std::size_t kCount = sizeof...(A);
  // One spare element, so that an operation without parameters still has an array to hand on.
  const ArgKind kinds[kCount + 1] = {detail::ArgKindOf<A>()..., ArgKind::String};
  OperationInvoker invoker = [operation = std::move(operation)](const ArgValue* args, ResultValue& result) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)args;
      if constexpr (std::is_void_v<R>) {
        operation(std::get<A>(args[I])...);
      } else {
        result = detail::ToResult(operation(std::get<A>(args[I])...));
      }
    }
    (std::index_sequence_for<A...>{});
  };
  return detail::FillSlot(name, kinds, kCount, detail::ResultTypeOf<R>(), std::move(invoker));
}

// The same for any callable with one call signature (a lambda, a function pointer).
template <class F>
bool FillScriptOperation(std::string_view name, F&& operation) {
  return FillScriptOperation(name, std::function{std::forward<F>(operation)});
}

// Empties the slot of `name`.
void ClearScriptOperation(std::string_view name);
// True when the slot of `name` is filled.
bool IsScriptOperationFilled(std::string_view name);
// The names of the filled slots, sorted.
std::vector<std::string> FilledScriptOperations();

// Runs the operation of `name` when its slot is filled; false when it is empty.
bool CallScriptOperation(std::string_view name, const ArgValue* args, ResultValue& result);

}  // namespace sorvane::script

/*
 * Keeps the map from script function names to the operations that do their work. FillSlot checks
 * an operation's signature against the function's row before storing it, so CallScriptOperation
 * can run it at script time without checking again. NeutralResult gives the value the binding
 * falls back on when a slot is empty or an operation throws. The map has no lock of its own, so
 * filling, clearing and calling must not overlap on different threads.
 */
#include "script/bindings/script_operations.h"

#include <algorithm>
#include <map>

#include "core/log.h"
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

// Built on the first call, so the map exists whatever the order of static initialisation. The
// transparent `std::less<>` lets find() take a string_view without building a string.
std::map<std::string, OperationInvoker, std::less<>>& Slots() {
  static std::map<std::string, OperationInvoker, std::less<>> slots;
  return slots;
}

// None and True both want a void operation, because the binding pushes the `true` itself.
bool Accepts(ResultKind kind, detail::ResultType type) {
  using detail::ResultType;
  switch (kind) {
    case ResultKind::None:
    case ResultKind::True:
      return type == ResultType::Void;
    case ResultKind::Number:
      return type == ResultType::Arithmetic;
    case ResultKind::Boolean:
      return type == ResultType::Bool;
    case ResultKind::StringOrNil:
      return type == ResultType::Text;
    case ResultKind::Const:
      return type == ResultType::Const;
    case ResultKind::USERICONINF:
      return type == ResultType::USERICONINF;
    case ResultKind::BOOL:
      return type == ResultType::BOOL;
  }
  return false;
}

}  // namespace

ResultValue NeutralResult(ResultKind kind) {
  switch (kind) {
    case ResultKind::Number:
      return 0.0;
    case ResultKind::Boolean:
      return false;
    case ResultKind::StringOrNil:
      // An engaged optional, so an empty slot gives the script "" and not nil; nil comes only from
      // an operation that returns nullopt.
      return std::optional<std::string>(std::string());
    case ResultKind::Const:
      return ConstText{""};
    case ResultKind::USERICONINF:
      return USERICONINF{16, 16, 16};
    case ResultKind::BOOL:
      return BoolBox{0};
    case ResultKind::None:
    case ResultKind::True:
      break;
  }
  return std::monostate();
}

namespace detail {

bool FillSlot(std::string_view name, const ArgKind* kinds, std::size_t count, ResultType result,
              OperationInvoker invoker) {
  const std::string text(name);
  const BindingEntry* entry = FindBinding(name);
  if (!entry) {
    DebugPrintf("script operation '%s': no script function has this name.", text.c_str());
    return false;
  }
  const BindingRow& row = *entry->row;
  if (row.own) {
    DebugPrintf("script operation '%s': the script function does its work itself.", text.c_str());
    return false;
  }
  // Kinds must match exactly and in order, because the invoker reads each argument with std::get
  // of its own parameter type. For `_setregistry` (string, int) an operation taking (const char*,
  // double) is refused, as Number is not Int. Comparing the counts first keeps std::equal within
  // the row's arguments.
  if (row.arg_count != count || !std::equal(kinds, kinds + count, row.args.begin()) || !Accepts(row.result, result)) {
    DebugPrintf("script operation '%s': the operation does not match (%s).", text.c_str(), row.arguments);
    return false;
  }
  Slots()[text] = std::move(invoker);
  return true;
}

}  // namespace detail

void ClearScriptOperation(std::string_view name) {
  auto& slots = Slots();
  if (auto it = slots.find(name); it != slots.end()) slots.erase(it);
}

bool IsScriptOperationFilled(std::string_view name) { return Slots().find(name) != Slots().end(); }

std::vector<std::string> FilledScriptOperations() {
  std::vector<std::string> names;
  for (const auto& [name, invoker] : Slots()) names.push_back(name);
  return names;
}

bool CallScriptOperation(std::string_view name, const ArgValue* args, ResultValue& result) {
  const auto& slots = Slots();
  const auto it = slots.find(name);
  if (it == slots.end()) return false;
  // A void operation leaves `result` as the caller set it, and an exception passes through to the
  // caller, which turns it into a script error or a log line.
  it->second(args, result);
  return true;
}

}  // namespace sorvane::script

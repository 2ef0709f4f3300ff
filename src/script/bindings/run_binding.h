// The binding every script function shares: check the Lua arguments against the row, convert
// them, call the operation (or the row's own work), push the result. Each row gets its own native
// function without upvalues, made from the row's place in its family table.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "script/bindings/binding_row.h"
#include "script/lua_api.h"

namespace sorvane::script {

// Runs the binding of `row` on the arguments at stack positions 1 to N and returns the number of
// results pushed (0 or 1). A failed check raises the tolua++ argument error naming the function
// and does not return.
int RunBinding(lua_State* L, const BindingRow& row);

// A row with the native function registered for it.
struct BindingEntry {
  const BindingRow* row;
  lua_CFunction function;
};
using BindingFamily = std::span<const BindingEntry>;

template <const auto& Rows, std::size_t I>
int Bind(lua_State* L) {
  return RunBinding(L, Rows[I]);
}

// The entries of a family table, one native function per row.
template <const auto& Rows>
constexpr auto MakeBindingEntries() {
  constexpr std::size_t kCount = std::size(Rows);
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<BindingEntry, kCount>{BindingEntry{&Rows[I], &Bind<Rows, I>}...};
  }
  (std::make_index_sequence<kCount>{});
}

}  // namespace sorvane::script

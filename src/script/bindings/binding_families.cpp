/*
 * Joins the family tables into one set and caches two ways into it, an index by name and a list
 * sorted by registration place. Each is built on its first use and shared by later callers. Both
 * keep pointers to the families' entries, so those tables must live as long as the program uses
 * them.
 */
#include "script/bindings/binding_families.h"

#include <algorithm>
#include <map>
#include <string>

namespace sorvane::script {

std::vector<BindingFamily> AllBindingFamilies() {
  return {VariableFunctions(),      ScenarioFunctions(),   PictureFunctions(), SoundFunctions(),
          ScreenFunctions(),        TextMetricFunctions(), TitleFunctions(),   SceneOnlineFunctions(),
          GameVariableFunctions(),  PlayerFunctions(),     ValetFunctions(),   YoukonFunctions(),
          ItemSelectionFunctions(), ItemListFunctions(),   FloorFunctions(),   BattleSetupFunctions(),
          BattleRunFunctions()};
}

const BindingEntry* FindBinding(std::string_view name) {
  static const auto index = [] {
    std::map<std::string_view, const BindingEntry*> map;
    for (BindingFamily family : AllBindingFamilies()) {
      // emplace keeps the first entry of a repeated name, so a later duplicate could not be found
      // here but would still be registered.
      for (const BindingEntry& entry : family) map.emplace(entry.row->name, &entry);
    }
    return map;
  }();
  const auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

std::span<const BindingEntry* const> BindingsInRegistrationOrder() {
  static const auto order = [] {
    std::vector<const BindingEntry*> entries;
    for (BindingFamily family : AllBindingFamilies()) {
      for (const BindingEntry& entry : family) entries.push_back(&entry);
    }
    // Tables may list rows out of place, as the battle set-up does; rows with equal places keep
    // the order of their families.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* a, const auto* b) { return a->row->order < b->row->order; });
    return entries;
  }();
  return order;
}

}  // namespace sorvane::script

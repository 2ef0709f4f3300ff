// The header of the game last saved or loaded, as the save code leaves it for the scenario:
// `_saved_label` hands out its label and the save-state dump prints it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct SavedGameHeader {
  std::string autosaveTitle;
  std::uint32_t size = 0;
  std::uint32_t version = 0;
  std::uint16_t productBuild = 0;
  std::string productName;
  std::string fileName;
  std::array<char, 64> label{};  // the save point's label, zero-terminated
};

SavedGameHeader& LastSavedGameHeader();
// Sets the label, cut to the 63 characters the header holds.
void SetSavedLabel(const std::string& label);

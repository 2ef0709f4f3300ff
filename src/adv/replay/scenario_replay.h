// Loading a saved game's scenario: the script variables of the save, then a silent replay of the
// script from the save point up to the page that was on screen when the game was saved, answering
// choices from the saved decisions; afterwards the music and looping sounds of that moment play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Restores the script variables from the "SCR " block at the start of `bytes`; unless quiet plays
// the load sound. Loading, saving and return to title become allowed, image posting not; the music
// stops and the next music command restarts its music. The size of the variable block, or nothing
// when it is not well formed (logged).
std::optional<std::size_t> LoadScriptData(std::span<const std::uint8_t> bytes, bool quiet);

// One replay step: ends a waiting page as an advance would, switches auto and skip off, runs the
// script on, then lets the layers catch up with the actions the step started.
void ContinueScript();

// Replays the script up to the loaded page counter. It ends at the target, on a stop request, or
// when a step made no progress (the script ended, failed or handed over) so a short script never
// holds the load. False only when the script engine does not exist.
bool ReplayToSavedPage();

// A script name and label as a save holds them, accepted only as a save point may have them
// (app/files/save_point_names.h). Refusals are logged with their reason.
bool IsPlainSavedScriptName(std::string_view name);
bool IsPlainSavedLabel(std::string_view label);

// Why a load could not enter the saved script at its label, asked of the running game before the
// load resets it: the script is not there or does not run, it lacks the label (an empty one
// included), or it does not say. Empty when it can be entered, and when no engine is up to ask.
std::string SavedScenarioFault(std::string_view script_name, std::string_view label);

// The scenario's part of loading a game, after the game reset, the variables and the game data:
// the saved script entered at its label, the script's "load_init", then, when the save has a
// page-state block, the replay to the saved page. False when the name or label is refused or the
// script cannot be entered.
bool EnterSavedScenario(std::string_view script_name, std::string_view label,
                        std::optional<std::span<const std::uint8_t>> page_state);

// The parts of the scenario built around its page machinery, owned by the scenario they serve: a
// test's ScenarioScope starts with none, so what one test's parts keep never reaches the next. Each
// part's start makes it here (once per scenario) and puts it in its service slot; the typed
// accessors of the parts' start headers read it from here.
#pragma once

#include <memory>

class SkipAutoModes;
class ScenarioVoices;
class BacklogScreen;
class MessageFrame;
class ScenarioPictures;
class ScenarioSaveRecords;

struct scenario_parts_t {
  scenario_parts_t();
  ~scenario_parts_t();
  scenario_parts_t(const scenario_parts_t&) = delete;
  scenario_parts_t& operator=(const scenario_parts_t&) = delete;

  // Lets every part go (the slots that held them must have been emptied first).
  void Release();

  std::unique_ptr<SkipAutoModes> skipAuto;
  std::unique_ptr<ScenarioVoices> voices;
  std::unique_ptr<BacklogScreen> backlog;
  std::unique_ptr<MessageFrame> frame;
  // The layers service, with the face and stand pictures over the plain layers.
  std::unique_ptr<ScenarioPictures> layers;
  std::unique_ptr<ScenarioSaveRecords> saveRecords;
};

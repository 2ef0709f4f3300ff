// The services the page machinery calls in the parts of the scenario built around it, one slot per
// interface. Each slot holds its null object (scenario_service_interfaces.h for the interfaces,
// null_scenario_services.h for the null objects) until the part that owns it puts its own in place.
#pragma once

#include "adv/process/null_scenario_services.h"
#include "adv/process/scenario_service_interfaces.h"
#include "adv/process/settings_input_config.h"
#include "adv/sound/movie_sound_service.h"
#include "core/service_slot.h"

struct scenario_services_t {
  ServiceSlot<SkipAutoService, NullSkipAuto> skipAuto;
  ServiceSlot<VoiceService, NullVoices> voices;
  ServiceSlot<BacklogService, NullBacklog> backlog;
  ServiceSlot<WindowFrameService, NullWindowFrame> windowFrame;
  ServiceSlot<LayerService, NullLayers> layers;
  ServiceSlot<LinkService, NullLinks> links;
  ServiceSlot<MenuService, NullMenus> menus;
  ServiceSlot<MovieSoundService, ScenarioMovieSound> movieSound;
  ServiceSlot<SaveRecordService, NullSaveRecords> saveRecords;
  ServiceSlot<InputConfigService, SettingsInputConfig> inputConfig;
};

// The services of the scenario in use (those of Scenario(), scenario_state.h).
scenario_services_t& ScenarioServices();

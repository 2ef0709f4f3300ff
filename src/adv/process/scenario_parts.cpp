/*
 * Creates and destroys the scenario's parts where their full types are known, which the unique_ptr
 * members need and the header's forward declarations cannot give.
 */
#include "adv/process/scenario_parts.h"

#include "adv/backlog/backlog_screen.h"
#include "adv/frame/message_frame.h"
#include "adv/pictures/scenario_pictures.h"
#include "adv/replay/scenario_save_records.h"
#include "adv/skip/skip_auto_modes.h"
#include "adv/voice/scenario_voices.h"

scenario_parts_t::scenario_parts_t() = default;
scenario_parts_t::~scenario_parts_t() = default;

// Runs against the order of the members, as the destructor would, so skipAuto goes last.
void scenario_parts_t::Release() {
  saveRecords.reset();
  layers.reset();
  frame.reset();
  backlog.reset();
  voices.reset();
  skipAuto.reset();
}

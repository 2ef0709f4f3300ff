/*
 * Builds a single set of services on first call and returns it.
 */
#include "adv/process/scenario_services.h"

scenario_services_t& Scenario() {
  static scenario_services_t services;
  return services;
}

/*
 * Keeps one function-local static source alive and registers it as the input layer's source.
 */
#include "device/input/di_input_source.h"

void InstallDIInputSource() {
  static const DIInputSource source(DIApplication::Instance());
  sorvane::input::set_source(&source);
}

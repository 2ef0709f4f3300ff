/*
 * Keeps one plain pointer to the manager; installing another replaces it and deletes nothing.
 */
#include "live2d/framework/platform_manager.h"

namespace live2d::framework {
namespace {

IPlatformManager* installed = nullptr;

}  // namespace

void set_platform_manager(IPlatformManager* manager) { installed = manager; }
IPlatformManager* platform_manager() { return installed; }

}  // namespace live2d::framework

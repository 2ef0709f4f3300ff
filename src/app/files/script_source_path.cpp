/*
 * Formats a script name into a resource path, with the name itself as the fallback.
 */
#include "app/files/script_source_path.h"

#include "app/files/path_table.h"

std::string ResolveScriptSourcePath(const std::string& name) {
  std::string path = MakeFilePath(7, "%s", name.c_str());
  return path.empty() ? name : path;
}

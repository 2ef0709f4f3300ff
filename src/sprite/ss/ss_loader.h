// Loading SpriteStudio files: a project file with the animation packs and cell maps it names, one
// animation-pack file, one cell-map file. Files are read through the program's file loading (loose or
// packed). Each load gives a new object owned by the caller, or null when the file is missing, is
// not well-formed XML or its root element is not the kind's. A project leaves out, without a
// message, each pack or cell map that fails to load.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "sprite/ss/ss_model.h"

std::unique_ptr<SsProject> LoadSsProject(const std::string& path);
std::unique_ptr<SsAnimePack> LoadSsAnimePack(const std::string& path);
std::unique_ptr<SsCellMap> LoadSsCellMap(const std::string& path);

// The same from a file's bytes; a project read so holds only what its own file says (no packs, no
// cell maps, no folder).
std::unique_ptr<SsProject> ParseSsProject(const char* bytes, std::size_t size);
std::unique_ptr<SsAnimePack> ParseSsAnimePack(const char* bytes, std::size_t size);
std::unique_ptr<SsCellMap> ParseSsCellMap(const char* bytes, std::size_t size);

// Path helpers written the way the project files mean them.
// The folder part of a path, up to and including its last '\' or '/' (empty without one).
std::string SsFolderOf(std::string_view path);
// `more` joined to `folder` with one separator between them; `more` alone when it is absolute.
std::string SsCombinePath(std::string_view folder, std::string_view more);

// The shared project cache: every articulated figure of one project file plays the same loaded
// SsProject. The first request loads it, completes its model (name indexes, the parts and parents of
// each part animation, each pack's cell maps, the cell maps' textures) and keeps a weak reference;
// later requests get the same object while any figure holds it. Cell-map textures are shared the
// same way through a second cache. Both caches, under one re-entrant lock, forget expired entries
// when a purge runs (after a load, once the number of entries moved by 16 since the last purge).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sprite/ss/ss_model.h"

namespace articulated::shared {

// A name upper-cased for the indexes: ASCII letters raised, CP932 double-byte characters unchanged.
std::string NameKey(std::string_view name);

// The canonical form of a project path: a relative name becomes the path of resource kind 15 (with
// ".sspj", or ".bpj" when only that exists); the path is then resolved inside its root ("." and ".."
// settled, '/' separators) and upper-cased below the root. Empty when the path is refused.
std::string CanonicalPath(const std::string& path);

// The cache key of a canonical path: without the articulated folder or, failing that, without the
// program folder when it begins with one of them.
std::string CacheKey(const std::string& canonical);

// The project of a canonical path, loaded and completed on first request; empty (logged) when it
// cannot be loaded. The cache itself keeps no project alive.
std::shared_ptr<SsProject> GetProject(const std::string& canonical);

// Completes a pack's model: its animations and part animations by name, the part and the nearest
// animated ancestor of each part animation (CELL attributes put first), and its cell maps from
// `maps_by_name` (cell maps by the name key of their names).
void CompletePack(SsAnimePack& pack, const std::unordered_map<std::string, const SsCellMap*>& maps_by_name);

// Entries of the project and texture caches now, expired ones included until a purge.
std::size_t ProjectEntryCount();
std::size_t TextureEntryCount();

}  // namespace articulated::shared

#include "sprite/ss/project_cache.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "app/files/content_name.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "core/codepage.h"
#include "core/critical_section.h"
#include "core/log.h"
#include "device/texture/d3d_texture.h"
#include "sprite/mip_levels_scope.h"
#include "sprite/ss/ss_loader.h"

namespace articulated::shared {
namespace {

constexpr int kProjectKind = 15;
constexpr int kProgramKind = 0;
constexpr std::size_t kPurgeStep = 16;

// The caches and their lock, made before the program starts and kept to its end.
struct Caches {
  CCriticalSection lock;
  std::unordered_map<std::string, std::weak_ptr<SsProject>> projects;
  std::unordered_map<std::string, std::weak_ptr<D3DTexture>> textures;
  std::size_t purge_counter = 0;
  // The two folder prefixes of the cache keys, and the game folder they were formed under (a test
  // may install other folders; the game sets its folders once).
  std::string prefixes_root;
  std::string articulated_folder;
  std::string program_folder;
};

Caches& TheCaches() {
  static Caches caches;
  return caches;
}
[[maybe_unused]] const Caches& kMadeAtStart = TheCaches();

// The canonical form of the folder of the path kind `kind` forms for the name "_".
std::string CanonicalFolder(int kind) {
  const std::string path = MakeFilePath(kind, "_");
  if (path.empty()) return {};
  const std::string canonical = CanonicalPath(SsFolderOf(path) + "_");
  return SsFolderOf(canonical);
}

void UpdatePrefixes(Caches& caches) {
  const std::string root = sorvane::files::GetFileRoots().content.string();
  if (!caches.articulated_folder.empty() && caches.prefixes_root == root) return;
  caches.prefixes_root = root;
  caches.articulated_folder = CanonicalFolder(kProjectKind);
  caches.program_folder = CanonicalFolder(kProgramKind);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void Purge(Caches& caches) {
  std::erase_if(caches.projects, [](const auto& entry) { return entry.second.expired(); });
  std::erase_if(caches.textures, [](const auto& entry) { return entry.second.expired(); });
  caches.purge_counter = caches.projects.size();
}

// The texture of a cell map's picture, shared through the texture cache: the picture's file name
// alone in the picture folder first (quietly), then its whole path there.
std::shared_ptr<D3DTexture> CellMapTexture(Caches& caches, const std::string& image_folder, const std::string& image) {
  const std::string image_path = SsCombinePath(image_folder, image);
  std::weak_ptr<D3DTexture>& entry = caches.textures[CacheKey(CanonicalPath(image_path))];
  if (auto live = entry.lock()) return live;

  const bool mipmap = sorvane::settings::MainSettingValues().GetInt("MipMap") != 0;
  MipLevelsScope levels(mipmap ? 3 : 1);
  D3DTexture* texture = nullptr;
  const std::string folder = SsFolderOf(image);
  if (!folder.empty()) {
    const bool log = IsDebugLog();
    SetDebugLog(false);
    const std::string alone = SsCombinePath(image_folder, std::string_view(image).substr(folder.size()));
    if (FAILED(LoadTexture(alone.c_str(), &texture))) texture = nullptr;
    SetDebugLog(log);
  }
  if (!texture && FAILED(LoadTexture(image_path.c_str(), &texture))) texture = nullptr;
  if (!texture) return nullptr;
  std::shared_ptr<D3DTexture> shared(texture, [](D3DTexture* t) { t->Release(); });
  entry = shared;
  return shared;
}

void CompleteCellMap(Caches& caches, SsCellMap& map, const std::string& image_folder) {
  for (const auto& cell : map.cells) map.cellIndex.try_emplace(NameKey(cell->name), cell.get());
  map.texture = CellMapTexture(caches, image_folder, map.imagePath);
  const D3DTexture* t = map.texture.get();
  if (t && t->file_width > 0 && t->file_height > 0 && t->width > 0 && t->height > 0) {
    map.uFactor = static_cast<float>(t->used_width) / static_cast<float>(t->file_width) / static_cast<float>(t->width);
    map.vFactor =
        static_cast<float>(t->used_height) / static_cast<float>(t->file_height) / static_cast<float>(t->height);
  }
}

// Sets each part animation's `parent`: the part animation of the nearest ancestor of its part that
// the animation animates (the first part animation of that part index), or null, also when that is
// the part itself. The walk up goes by parent indices through the first part of each index; a
// cycle of parent indices in a broken file that animates none of its parts ends it with null. The
// answer of every index walked is kept, so each index is walked once per animation however long
// the chains are.
void LinkAnimatedAncestors(const SsAnimePack& pack, SsAnimation& animation) {
  std::unordered_map<int, const SsPart*> part_at;
  for (const auto& part : pack.Model.partList) part_at.try_emplace(part->arrayIndex, part.get());
  std::unordered_map<int, const SsPartAnime*> anime_at;
  for (const auto& anime : animation.partAnimes)
    if (anime->part) anime_at.try_emplace(anime->part->arrayIndex, anime.get());
  // Per index: the animated ancestor at or above it (null for none), or `walking` while its walk
  // is under way.
  static const SsPartAnime walking_mark{};
  const SsPartAnime* const walking = &walking_mark;
  std::unordered_map<int, const SsPartAnime*> above;
  std::vector<int> path;
  const auto ancestor_at = [&](int index) -> const SsPartAnime* {
    path.clear();
    const SsPartAnime* found = nullptr;
    while (index != -1) {
      if (const auto known = above.find(index); known != above.end()) {
        found = known->second == walking ? nullptr : known->second;  // a cycle: nothing animated on it
        break;
      }
      if (const auto animated = anime_at.find(index); animated != anime_at.end()) {
        found = animated->second;
        break;
      }
      const auto part = part_at.find(index);
      if (part == part_at.end()) break;
      above[index] = walking;
      path.push_back(index);
      index = part->second->parentIndex;
    }
    for (const int walked : path) above[walked] = found;
    return found;
  };
  for (const auto& anime : animation.partAnimes) {
    if (!anime->part) continue;
    const SsPartAnime* found = ancestor_at(anime->part->parentIndex);
    anime->parent = found && found->part == anime->part ? nullptr : found;
  }
}

// A cell-map file name as the cell maps' names are keyed: without its extension, upper-cased.
std::string CellMapNameKey(const std::string& file_name) {
  const std::size_t separator = file_name.find_last_of("\\/");
  const std::size_t dot = file_name.rfind('.');
  const bool has_extension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  return NameKey(has_extension ? std::string_view(file_name).substr(0, dot) : std::string_view(file_name));
}

void CompleteProject(Caches& caches, SsProject& project, const std::string& canonical) {
  // The picture folder: the project's folder and its picture base folder (upper-cased as the rest
  // of the canonical path below the root is).
  const std::string image_folder = SsCombinePath(SsFolderOf(canonical), NameKey(project.settings.imageBaseDirectory));
  std::unordered_map<std::string, const SsCellMap*> maps_by_name;
  for (const auto& map : project.cellList) {
    maps_by_name.try_emplace(NameKey(map->name), map.get());
    CompleteCellMap(caches, *map, image_folder);
  }
  for (const auto& pack : project.animeList) {
    project.animePackIndex.try_emplace(NameKey(pack->name), pack.get());
    CompletePack(*pack, maps_by_name);
  }
}

}  // namespace

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (std::size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (sorvane::is_cp932_lead_byte(c)) {
      ++i;  // the trail byte may lie in the letter range
    } else if (c >= 'a' && c <= 'z') {
      key[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return key;
}

void CompletePack(SsAnimePack& pack, const std::unordered_map<std::string, const SsCellMap*>& maps_by_name) {
  std::unordered_map<std::string, const SsPart*> parts_by_name;
  for (const auto& part : pack.Model.partList) parts_by_name.try_emplace(part->name, part.get());
  for (const auto& animation : pack.animeList) {
    pack.animationIndex.try_emplace(NameKey(animation->name), animation.get());
    for (const auto& part_anime : animation->partAnimes) {
      std::stable_partition(part_anime->attributes.begin(), part_anime->attributes.end(),
                            [](const auto& a) { return a->tag == SsAttributeTag::kCell; });
      auto found = parts_by_name.find(part_anime->partName);
      part_anime->part = found == parts_by_name.end() ? nullptr : found->second;
    }
    LinkAnimatedAncestors(pack, *animation);
  }
  pack.cellMaps.clear();
  for (const std::string& name : pack.cellmapNames) {
    auto found = maps_by_name.find(CellMapNameKey(name));
    pack.cellMaps.push_back(found == maps_by_name.end() ? nullptr : found->second);
  }
}

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return {};
  const bool absolute = path.front() == '/' || path.front() == '\\';
  const std::string full = absolute ? path : MakeFilePath(kProjectKind, "%s", path.c_str());
  if (full.empty()) return {};
  const sorvane::files::FileRoots roots = sorvane::files::GetFileRoots();
  const auto name = sorvane::files::ResolveName(full, sorvane::files::RootKind::Content, roots);
  if (!name) return {};
  std::string canonical = sorvane::files::RootPath(roots, name->root).string();
  if (canonical.empty() || canonical.back() != '/') canonical += '/';
  return canonical + NameKey(name->relative);
}

std::string CacheKey(const std::string& canonical) {
  Caches& caches = TheCaches();
  CCriticalSection::CLock hold(caches.lock);
  UpdatePrefixes(caches);
  if (StartsWith(canonical, caches.articulated_folder)) return canonical.substr(caches.articulated_folder.size());
  if (StartsWith(canonical, caches.program_folder)) return canonical.substr(caches.program_folder.size());
  return canonical;
}

std::shared_ptr<SsProject> GetProject(const std::string& canonical) {
  Caches& caches = TheCaches();
  CCriticalSection::CLock hold(caches.lock);
  const std::string key = CacheKey(canonical);
  if (auto live = caches.projects[key].lock()) return live;

  std::unique_ptr<SsProject> loaded = canonical.empty() ? nullptr : LoadSsProject(canonical);
  if (!loaded) {
    DebugPrintf("%s: error: %s \"%s\"", "articulated::shared::GetProject", "Articulated project load error.",
                canonical.c_str());
    return {};
  }
  CompleteProject(caches, *loaded, canonical);
  std::shared_ptr<SsProject> project(std::move(loaded));
  caches.projects[key] = project;
  const std::size_t size = caches.projects.size();
  const std::size_t moved = size > caches.purge_counter ? size - caches.purge_counter : caches.purge_counter - size;
  if (moved >= kPurgeStep) Purge(caches);
  return project;
}

std::size_t ProjectEntryCount() {
  Caches& caches = TheCaches();
  CCriticalSection::CLock hold(caches.lock);
  return caches.projects.size();
}

std::size_t TextureEntryCount() {
  Caches& caches = TheCaches();
  CCriticalSection::CLock hold(caches.lock);
  return caches.textures.size();
}

}  // namespace articulated::shared

#include "device/screenshot/screen_image_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/files/atomic_file.h"
#include "app/files/content_name.h"
#include "app/files/file_roots.h"
#include "core/log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNamesPerSecond = 1000;  // the plain name and "_1" to "_999"
constexpr const char* kFolderName = "ss";

// "ss" in the user folder, made when missing; nullopt when it cannot be used (logged).
std::optional<fs::path> ImageFolder(const fs::path& user) {
  fs::path folder = user / kFolderName;
  if (auto existing = sorvane::files::FindCaseInsensitive(user, kFolderName)) folder = *existing;
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (status.type() == fs::file_type::not_found) {
    fs::create_directories(folder, ec);
    if (ec) {
      DebugPrintf("Screen image: not taken; the folder %s cannot be made: %s.", folder.c_str(), ec.message().c_str());
      return std::nullopt;
    }
    return folder;
  }
  if (ec) {
    DebugPrintf("Screen image: not taken; the folder %s cannot be used: %s.", folder.c_str(), ec.message().c_str());
    return std::nullopt;
  }
  if (status.type() != fs::file_type::directory) {
    DebugPrintf("Screen image: not taken; %s is not a folder.", folder.c_str());
    return std::nullopt;
  }
  return folder;
}

// The one work file of the images, beside them in "ss": a name only the game makes. Images are
// written one at a time by the one running game, so a file of that name is left by an interrupted
// write.
std::string WorkFileName() { return "." + std::string(sorvane::files::kProductName) + "-screen-image.work"; }

// Removes the work file an interrupted write left (a regular file of the work name, nothing else).
void RemoveStaleWorkFile(const fs::path& work) {
  std::error_code ec;
  if (fs::symlink_status(work, ec).type() == fs::file_type::regular && fs::remove(work, ec))
    DebugPrintf("Screen image: the work file left by an interrupted write removed from %s.",
                work.parent_path().c_str());
}

// Whether an entry of the folder answers to `name` without regard to ASCII letter case. Each
// spelling of the name's letters is looked up (an image name holds five or six), so the folder is
// never listed, however many files it holds. An error other than a missing entry is returned.
std::error_code NameTaken(const fs::path& folder, const std::string& name, bool* taken) {
  const std::string folded = sorvane::files::FoldCase(name);
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < folded.size(); ++i)
    if (folded[i] >= 'a' && folded[i] <= 'z') letters.push_back(i);
  *taken = false;
  for (std::uint32_t spelling = 0; spelling < (std::uint32_t{1} << letters.size()); ++spelling) {
    std::string spelled = folded;
    for (std::size_t bit = 0; bit < letters.size(); ++bit)
      if (spelling & (std::uint32_t{1} << bit))
        spelled[letters[bit]] = static_cast<char>(spelled[letters[bit]] - 'a' + 'A');
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder / spelled, ec);
    if (status.type() == fs::file_type::not_found) continue;
    if (ec) return ec;
    *taken = true;
    return {};
  }
  return {};
}

}  // namespace

std::string WriteScreenImageFile(const std::vector<std::uint8_t>& bytes, const char* extension, std::time_t when) {
  const fs::path user = sorvane::files::GetFileRoots().user;
  if (user.empty()) {
    DebugPrintf("Screen image: not taken; no user folder is set.");
    return {};
  }
  const std::optional<fs::path> folder = ImageFolder(user);
  if (!folder) return {};
  const fs::path work = *folder / WorkFileName();
  RemoveStaleWorkFile(work);

  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "ss%Y%m%d_%H%M%S", &local);
  const std::string stem = stamp;
  const sorvane::files::FileWriter writer = [&bytes](sorvane::files::FileSink& sink) {
    return sink.Write(bytes.data(), bytes.size());
  };
  std::optional<sorvane::files::PendingFile> file;  // written once, at the first free name
  for (int n = 0; n < kNamesPerSecond; ++n) {
    const fs::path path = *folder / ((n == 0 ? stem : stem + "_" + std::to_string(n)) + extension);
    bool taken = false;
    if (const std::error_code ec = NameTaken(*folder, path.filename().string(), &taken)) {
      DebugPrintf("Screen image: not taken; the folder %s cannot be read: %s.", folder->c_str(), ec.message().c_str());
      return {};
    }
    if (taken) continue;
    if (!file) {
      file.emplace(path, writer, false, work);
      if (file->error() == EEXIST) {
        DebugPrintf("Screen image: not taken; %s, the name of its work file, is taken.", work.c_str());
        return {};
      }
      if (!*file) {
        DebugPrintf("Screen image: not taken; %s cannot be written: %s.", path.c_str(), std::strerror(file->error()));
        return {};
      }
    }
    const int error = file->Place(path, false);
    if (error == 0) return path.string();
    if (error == EEXIST) continue;  // made since it was looked up
    DebugPrintf("Screen image: not taken; %s cannot be written: %s.", path.c_str(), std::strerror(error));
    return {};
  }
  DebugPrintf("Screen image: not taken; all %d names of %s%s in %s are taken.", kNamesPerSecond, stem.c_str(),
              extension, folder->c_str());
  return {};
}

#include "device/screenshot/screen_image_file.h"

#include <bitset>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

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

// Which name of the second a folded file name is: 0 the plain one, n the one with "_<n>"; -1 for
// any other name.
int NameIndex(std::string_view folded, std::string_view stem, std::string_view extension) {
  if (folded.size() < stem.size() + extension.size() || !folded.starts_with(stem) || !folded.ends_with(extension))
    return -1;
  const std::string_view middle = folded.substr(stem.size(), folded.size() - stem.size() - extension.size());
  if (middle.empty()) return 0;
  if (middle.size() < 2 || middle.size() > 4 || middle[0] != '_' || middle[1] == '0') return -1;
  int n = 0;
  for (const char c : middle.substr(1)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The names of the second that entries of the folder answer to; the work files of interrupted
// writes are removed on the way. False when the folder cannot be read to its end (logged).
bool ScanFolder(const fs::path& folder, std::string_view stem, std::string_view extension,
                std::bitset<kNamesPerSecond>* taken) {
  std::error_code ec;
  int swept = 0;
  for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const int index = NameIndex(sorvane::files::FoldCase(name), stem, extension);
    if (index >= 0) {
      taken->set(static_cast<std::size_t>(index));
      continue;
    }
    std::error_code kind;
    if (sorvane::files::IsAtomicWriteTemporary(name) && it->symlink_status(kind).type() == fs::file_type::regular &&
        fs::remove(it->path(), kind))
      ++swept;
  }
  if (swept > 0)
    DebugPrintf("Screen image: %d work file(s) left by an interrupted write removed from %s.", swept, folder.c_str());
  if (ec) {
    DebugPrintf("Screen image: not taken; the folder %s cannot be read: %s.", folder.c_str(), ec.message().c_str());
    return false;
  }
  return true;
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

  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "ss%Y%m%d_%H%M%S", &local);
  const std::string stem = stamp;
  const std::string folded_extension = sorvane::files::FoldCase(extension);
  std::bitset<kNamesPerSecond> taken;
  if (!ScanFolder(*folder, stem, folded_extension, &taken)) return {};

  const sorvane::files::FileWriter writer = [&bytes](sorvane::files::FileSink& sink) {
    return sink.Write(bytes.data(), bytes.size());
  };
  for (int n = 0; n < kNamesPerSecond; ++n) {
    if (taken.test(static_cast<std::size_t>(n))) continue;
    const fs::path path = *folder / ((n == 0 ? stem : stem + "_" + std::to_string(n)) + extension);
    const int error = sorvane::files::CreateFileAtomic(path, writer, false);
    if (error == 0) return path.string();
    if (error == EEXIST) continue;  // made since the folder was read
    DebugPrintf("Screen image: not taken; %s cannot be written: %s.", path.c_str(), std::strerror(error));
    return {};
  }
  DebugPrintf("Screen image: not taken; all %d names of %s%s in %s are taken.", kNamesPerSecond, stem.c_str(),
              extension, folder->c_str());
  return {};
}

/*
 * Answers questions about the program's identity from one version block built on first use. The
 * functions that take a block work from their arguments alone; the others hand them the program's
 * block. The path from SetProgramPath is read once, at the first GetApplicationTitle, and counts
 * only when the description is empty.
 */
#include "app/shell/application_identity.h"

#include <algorithm>
#include <filesystem>

#include "app/files/file_roots.h"

namespace {

std::string g_program_path;

}  // namespace

const version_block_t& ProgramVersionBlock() {
  static const version_block_t block{"ombrel", sorvane::files::kMakerName, sorvane::files::kProductName, 1, 1, 0};
  return block;
}

int PackProductVersion(const version_block_t* block) {
  if (!block) return 256;
  const int high = std::clamp(block->major, 0, 255);
  // Version 1.1.0 gives 10 here and 266 in all; 1.2.0 and 1.1.10 both give 20, so this packing
  // can't tell them apart.
  const long low = std::clamp(10L * block->minor + block->third, 0L, 255L);
  return high << 8 | static_cast<int>(low);
}

std::uint32_t PackProductVersionNumber(const version_block_t* block) {
  if (!block) return 0;
  const auto field = [](int value, int max) { return static_cast<std::uint32_t>(std::clamp(value, 0, max)); };
  // Unsigned fields keep a major number above 127 out of a sign bit. Version 1.1.0 gives
  // 0x01010000.
  return (field(block->major, 255) << 8 | field(block->minor, 255)) << 16 | field(block->third, 0xFFFF);
}

std::string ApplicationTitleOf(const version_block_t* block, std::string_view program_path) {
  if (block && !block->file_description.empty()) return block->file_description;
  // "dir/game.exe" gives "game"; an empty path gives an empty title.
  return std::filesystem::path(program_path).stem().string();
}

std::string QueryNameOf(const version_block_t* block, int type) {
  if (!block) return {};
  switch (type) {
    case 1:
      return block->file_description;
    case 2:
      return block->company_name;
    case 3:
      return block->product_name;
    default:
      return {};
  }
}

void SetProgramPath(std::string_view path) { g_program_path = path; }

std::string GetVersionFileDescription() { return ProgramVersionBlock().file_description; }

const std::string& GetApplicationTitle() {
  static const std::string title = ApplicationTitleOf(&ProgramVersionBlock(), g_program_path);
  return title;
}

int GetProductVersion() {
  static const int version = PackProductVersion(&ProgramVersionBlock());
  return version;
}

std::uint32_t GetProductVersionNumber() { return PackProductVersionNumber(&ProgramVersionBlock()); }

std::string QueryName(int type) { return QueryNameOf(&ProgramVersionBlock(), type); }

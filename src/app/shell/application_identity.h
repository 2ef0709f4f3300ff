// The program's identity: its version block (description, maker and product names, product
// version) compiled into the program, and the services that read it: the application title used as
// the caption of questions and message boxes, the packed product version and the named texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct version_block_t {
  std::string file_description;  // the application title
  std::string company_name;
  std::string product_name;
  int major = 0;
  int minor = 0;
  int third = 0;
};

// The program's own block.
const version_block_t& ProgramVersionBlock();

// The packings of a block's product version (a null block stands for a program without one).
// 16 bits: the major number in the high byte, 10 x minor + third in the low byte, each limited to
// 0..255 so that neither spills into the other; 256 without a block.
int PackProductVersion(const version_block_t* block);
// ((major x 256 + minor) << 16) | third, each part limited to its field; 0 without a block.
std::uint32_t PackProductVersionNumber(const version_block_t* block);
// The block's description, else the program file's name without its extension.
std::string ApplicationTitleOf(const version_block_t* block, std::string_view program_path);
// Type 1 the application title, 2 the maker's name, 3 the product name; empty for other types or
// a missing text.
std::string QueryNameOf(const version_block_t* block, int type);

// The services over the program's block. The title is built once on first use and kept.
void SetProgramPath(std::string_view path);  // the fallback of the title
// The description of the program's block (empty when it has none).
std::string GetVersionFileDescription();
const std::string& GetApplicationTitle();
int GetProductVersion();
std::uint32_t GetProductVersionNumber();
std::string QueryName(int type);

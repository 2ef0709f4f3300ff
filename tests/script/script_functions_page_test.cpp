// docs/script-functions.md against the rows of the script function set: one table per family, in
// the families' order, each listing that family's functions in its own order with their arguments
// and results as the rows write them, and a line of what each does. The prose between the tables
// and the lines of what each function does are the page's own; the rest follows the rows.
// SORVANE_UPDATE_GOLDENS=1 rewrites the tables after a change of the rows, keeping every line
// already written (a new function then gets an empty line, which the test asks to be written).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/bindings/binding_families.h"

namespace {

using sorvane::script::AllBindingFamilies;
using sorvane::script::BindingRow;
using sorvane::script::ResultKind;

const std::string kHeader = "| Function | Arguments | Result | What it does |";
const std::string kSeparator = "|---|---|---|---|";

std::string ResultText(ResultKind result) {
  switch (result) {
    case ResultKind::None:
      return "nothing";
    case ResultKind::Number:
      return "number";
    case ResultKind::Boolean:
      return "boolean";
    case ResultKind::StringOrNil:
      return "string or nil";
    case ResultKind::Const:
      return "`const` userdata";
    case ResultKind::USERICONINF:
      return "`USERICONINF` userdata";
    case ResultKind::BOOL:
      return "`BOOL` userdata";
    case ResultKind::True:
      return "true";
  }
  return "?";
}

bool IsFunctionLine(const std::string& line) { return line.rfind("| `", 0) == 0; }

// The cells of a table line between its outer bars, trimmed.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = line.find('|') + 1;
  for (std::size_t bar = line.find('|', start); bar != std::string::npos; bar = line.find('|', start)) {
    std::string cell = line.substr(start, bar - start);
    const std::size_t first = cell.find_first_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    start = bar + 1;
  }
  return cells;
}

std::string NameOf(const std::string& line) {
  const std::vector<std::string> cells = Cells(line);
  if (cells.empty() || cells[0].size() < 2) return {};
  return cells[0].substr(1, cells[0].size() - 2);
}

std::string RowLine(const BindingRow& row, const std::string& description) {
  const std::string arguments = *row.arguments ? row.arguments : "(none)";
  return "| `" + std::string(row.name) + "` | " + arguments + " | " + ResultText(row.result) + " | " + description +
         " |";
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ScriptFunctionsPage, ListsEveryRegisteredFunctionOnceWithItsRow) {
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/docs/script-functions.md";
  const std::vector<std::string> page = ReadLines(path);
  ASSERT_FALSE(page.empty()) << path;

  // What the page says each function does, and the names it lists more than once or does not know.
  std::map<std::string, std::string> descriptions;
  std::set<std::string> twice, unknown;
  for (const std::string& line : page) {
    if (!IsFunctionLine(line)) continue;
    const std::string name = NameOf(line);
    const std::vector<std::string> cells = Cells(line);
    if (!descriptions.emplace(name, cells.size() == 4 ? cells[3] : "").second) twice.insert(name);
    if (sorvane::script::FindBinding(name) == nullptr) unknown.insert(name);
  }

  const auto described = [&descriptions](const char* name) {
    const auto it = descriptions.find(name);
    return it == descriptions.end() ? std::string() : it->second;
  };

  // The page as the rows make it: its prose as it stands, each table rebuilt from its family.
  const std::vector<sorvane::script::BindingFamily> families = AllBindingFamilies();
  std::vector<std::string> expected;
  std::size_t family = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] != kHeader) {
      expected.push_back(page[i]);
      continue;
    }
    while (i + 1 < page.size() && (page[i + 1] == kSeparator || IsFunctionLine(page[i + 1]))) ++i;
    expected.push_back(kHeader);
    expected.push_back(kSeparator);
    if (family < families.size()) {
      for (const auto& entry : families[family]) expected.push_back(RowLine(*entry.row, described(entry.row->name)));
    }
    ++family;
  }
  for (; family < families.size(); ++family) {
    expected.insert(expected.end(), {"", "## More functions", "", kHeader, kSeparator});
    for (const auto& entry : families[family]) expected.push_back(RowLine(*entry.row, described(entry.row->name)));
  }

  const char* update = std::getenv("SORVANE_UPDATE_GOLDENS");
  if (update && *update && std::string(update) != "0") std::ofstream(path, std::ios::binary) << Join(expected);

  std::vector<std::string> missing, undescribed;
  for (const auto& f : families) {
    for (const auto& entry : f) {
      const auto it = descriptions.find(entry.row->name);
      if (it == descriptions.end()) {
        missing.push_back(entry.row->name);
      } else if (it->second.empty()) {
        undescribed.push_back(entry.row->name);
      }
    }
  }
  EXPECT_TRUE(missing.empty()) << "not on the page: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(twice.empty()) << "listed twice: " << ::testing::PrintToString(twice);
  EXPECT_TRUE(unknown.empty()) << "not registered: " << ::testing::PrintToString(unknown);
  EXPECT_TRUE(undescribed.empty()) << "without a line of what it does: " << ::testing::PrintToString(undescribed);
  EXPECT_LE(family, families.size()) << "the page has more function tables than there are families";
  const std::vector<std::string> now = ReadLines(path);
  std::size_t first = 0;
  while (first < now.size() && first < expected.size() && now[first] == expected[first]) ++first;
  EXPECT_TRUE(first == now.size() && first == expected.size())
      << path << " does not follow the rows from line " << first + 1
      << ":\n  page: " << (first < now.size() ? now[first] : "(end)")
      << "\n  rows: " << (first < expected.size() ? expected[first] : "(end)")
      << "\nrun the test with SORVANE_UPDATE_GOLDENS=1 to rewrite the tables";
}

}  // namespace

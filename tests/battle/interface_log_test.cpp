// The battle interface's log lines: shown when the chain reaches them, unless their cancel flag
// holds true by then; nothing without a cockpit.
#include "battle/interface/cockpit.h"
#include "battle/interface/dynamic_log.h"
#include "interface_fixture.h"

namespace {

using namespace sorvane;
using interface_test::interface_test_t;

TEST_F(interface_test_t, ShowLogReadsItsCancelFlagWhenItRuns) {
  std::shared_ptr<Interface::cockpit_t> cockpit = impl.cockpit;
  impl.cockpit.reset();
  driver::push_into(impl.primary, ui.show_log(1, basic_string_t<char>::from_cstr("no cockpit"), {}, nullptr));
  step(0.1);
  impl.cockpit = cockpit;

  auto watched = std::make_shared<int>(0);
  auto cancel_later = std::make_shared<bool>(false);
  auto kept = std::make_shared<bool>(false);
  auto wait = driver::push_into(impl.primary, ui.wait_time(0.1));
  driver::push(wait, ui.show_log(2, basic_string_t<char>::from_cstr("cancelled"), {}, cancel_later));
  driver::push(wait, ui.show_log(3, basic_string_t<char>::from_cstr("kept"), watched, kept));
  driver::push(wait, ui.show_log(4, basic_string_t<char>::from_cstr("plain"), {}, nullptr));
  driver::push(wait, ui.log_line(5, basic_string_t<char>::from_cstr("line")));
  *cancel_later = true;
  EXPECT_TRUE(cockpit->history.empty());
  step(0.1);
  std::vector<std::string> lines;
  for (const auto& entry : cockpit->history) lines.push_back(std::to_string(entry.serial) + " " + entry.text.str());
  const std::vector<std::string> expected = {"3 kept", "4 plain", "5 line"};
  EXPECT_EQ(lines, expected);
  // The watched line is held while its object lives.
  auto strip = cockpit->dynamic_log.lock();
  ASSERT_TRUE(strip);
  EXPECT_FALSE(strip->lines().front().watch.expired());
}

}  // namespace

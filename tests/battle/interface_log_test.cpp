// The battle interface's log lines: shown when the chain reaches them, unless their cancel flag
// holds true by then; nothing without a cockpit.
#include "battle/interface/cockpit.h"
#include "interface_fixture.h"

namespace {

using namespace sorvane;
using interface_test::interface_test_t;

class log_cockpit_t final : public Interface::cockpit_t {
 public:
  explicit log_cockpit_t(Interface::implement_t& impl) : cockpit_t(impl) {}
  void log(std::uint64_t serial, const basic_string_t<char>& text, std::weak_ptr<void> watch) override {
    lines.push_back(std::to_string(serial) + " " + text.str() + (watch.expired() ? "" : " watched"));
  }
  std::vector<std::string> lines;
};

TEST_F(interface_test_t, ShowLogReadsItsCancelFlagWhenItRuns) {
  impl.cockpit.reset();
  driver::push_into(impl.primary, ui.show_log(1, basic_string_t<char>::from_cstr("no cockpit"), {}, nullptr));
  auto cockpit = std::make_shared<log_cockpit_t>(impl);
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
  EXPECT_TRUE(cockpit->lines.empty());
  step(0.1);
  const std::vector<std::string> expected = {"3 kept watched", "4 plain", "5 line"};
  EXPECT_EQ(cockpit->lines, expected);
}

}  // namespace

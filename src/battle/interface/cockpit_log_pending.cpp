// The cockpit's battle log until the log's own files land: a line notes once that the log is not
// built.
#include "battle/interface/cockpit.h"
#include "core/not_built_notice.h"

namespace sorvane::Interface {

void cockpit_t::log(std::uint64_t, const basic_string_t<char>&, std::weak_ptr<void>) {
  static NotBuiltNotice notice{"battle log"};
  notice.Note();
}

}  // namespace sorvane::Interface

/*
 * Answers the battle interface's requests for key texts and the first direction word from the
 * shared key table. Installing hands the interface one static adapter, built on first use, and
 * removing hands it null.
 */
#include "battle/keys/key_table_service.h"

#include "battle/interface/key_texts.h"
#include "battle/keys/key_table.h"

namespace sorvane::battle {
namespace {

class key_table_service_t final : public Interface::key_config_t {
 public:
  Interface::text_t key_text(int device, int action) override {
    return data::KEYCFG::instance().key_text(device, action);
  }
  std::uint32_t first_slot_word() override { return data::KEYCFG::instance().direction_word(1); }
};

key_table_service_t& service() {
  static key_table_service_t table;
  return table;
}

}  // namespace

void install_key_table() { Interface::key_config().Use(&service()); }
void remove_key_table() { Interface::key_config().Use(nullptr); }

}  // namespace sorvane::battle

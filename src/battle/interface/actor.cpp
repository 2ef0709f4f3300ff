#include "battle/interface/actor.h"

namespace sorvane::Interface {

actor_t::~actor_t() {
  if (std::shared_ptr<residua_t> residua = residua_.lock()) (*residua)[id_] = residuum_t(informer);
}

}  // namespace sorvane::Interface

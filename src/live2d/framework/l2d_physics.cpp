/*
 * Builds pendulum chains from a physics file and steps them on a clock that starts at loading.
 * load reads each entry's setup, sources and targets into a new PhysicsHair, which the L2DPhysics
 * object then owns. updateParam gives all chains the same time, in the order they were loaded.
 */
#include "live2d/framework/l2d_physics.h"

#include "live2d/framework/json_document.h"
#include "live2d/live2d.h"
#include "live2d/ut_debug.h"

namespace live2d::framework {
namespace {

struct kind_name_t {
  const char* name;
  int kind;
};

// The kind a "ptype" names among `kinds`, or 0 after reporting `error`.
template <std::size_t N>
int kind_of(Value& ptype, const kind_name_t (&kinds)[N], const char* error) {
  for (const kind_name_t& kind : kinds) {
    if (ptype.equals(kind.name)) return kind.kind;
  }
  // No name matched: the error is reported and loading goes on with kind 0, so the entry is still
  // added to its chain.
  UtDebug::error("%s", error);
  return 0;
}

constexpr kind_name_t kSourceKinds[] = {
    {"x", PhysicsSrc::kRootX}, {"y", PhysicsSrc::kRootY}, {"angle", PhysicsSrc::kGravityAngle}};
constexpr kind_name_t kTargetKinds[] = {{"angle", PhysicsTarget::kAngle}, {"angle_v", PhysicsTarget::kAngularVelocity}};

// A missing or non-array member counts as empty, so the loops in load simply skip it.
int array_size(Value& value) { return value.is_array() ? value.size() : 0; }

// A key that is absent reads as 0.
float number(Value& entry, const char* key) { return static_cast<float>(entry[key].to_double(0)); }

}  // namespace

L2DPhysics::~L2DPhysics() {
  for (PhysicsHair* chain : chains_) delete chain;
}

L2DPhysics* L2DPhysics::load(const void* bytes, int size) {
  auto* physics = new L2DPhysics();
  physics->start_time_ = userTimeNow();
  Json* json = Json::parse(static_cast<const char*>(bytes), size);
  Value& chains = document_root(json)["physics_hair"];
  for (int i = 0; i < array_size(chains); ++i) {
    Value& entry = chains[i];
    auto* chain = new PhysicsHair();
    Value& setup = entry["setup"];
    chain->setup(number(setup, "length"), number(setup, "regist"), number(setup, "mass"));
    Value& sources = entry["src"];
    for (int k = 0; k < array_size(sources); ++k) {
      Value& source = sources[k];
      const int kind = kind_of(source["ptype"], kSourceKinds, "Invalid parameter:PhysicsHair.Src");
      chain->addSrcParam(kind, source["id"].c_str(), number(source, "scale"), number(source, "weight"));
    }
    Value& targets = entry["targets"];
    for (int k = 0; k < array_size(targets); ++k) {
      Value& target = targets[k];
      const int kind = kind_of(target["ptype"], kTargetKinds, "Invalid parameter:PhysicsHair.Target");
      chain->addTargetParam(kind, target["id"].c_str(), number(target, "scale"), number(target, "weight"));
    }
    physics->chains_.push_back(chain);
  }
  // The chains, sources and targets above are references into this document, so it must outlive
  // the whole loop.
  delete json;
  return physics;
}

void L2DPhysics::updateParam(ALive2DModel& model) {
  // Time is relative to loading: loaded at 5000 and called at 5016, the chains get 16. It is read
  // once, so they all move to the same moment.
  const std::int64_t t = userTimeNow() - start_time_;
  for (PhysicsHair* chain : chains_) chain->update(model, t);
}

}  // namespace live2d::framework

// Walk-collision meshes from X files: the input is the file. When it loads, a body is placed at the
// corners and centre of every tenth face and walked about; its face must stay a face of the mesh (or
// −1), and the searches must leave every mark clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/d3d/d3d_application.h"
#include "field/collision_mesh.h"
#include "platform/d3d9/null_backend.h"

namespace {

void Check(const CollisionMesh& mesh, const CollisionBody& body) {
  if (body.face < -1 || body.face >= static_cast<std::int32_t>(mesh.FaceCount())) std::abort();
  for (const std::uint32_t word : mesh.marks)
    if ((word & 0xFFu) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static D3DApplication* app = [] {
    auto* a = new D3DApplication();
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    a->CreateDevice(d3d9::MakeNullBackend(), p);
    return a;
  }();
  if (!app->device) return 0;
  CollisionMesh* mesh = nullptr;
  if (FAILED(collision_load_memory(data, size, "fuzz.x", &mesh))) return 0;
  const D3DXVECTOR3 moves[] = {{0.3f, 0, 0}, {0, 0, -0.3f}, {-0.25f, 0, 0.2f}, {0.05f, -1, 0.05f}};
  for (std::uint32_t f = 0; f < mesh->FaceCount(); f += 10) {
    for (const D3DXVECTOR3& point : {mesh->centroids[f], mesh->Corner(f, 0), mesh->Corner(f, 2)}) {
      CollisionBody body;
      body.radius = 0.1f;
      body.height = 4.0f;
      if (Collision_Place(mesh, &body, point) < 0) continue;
      Check(*mesh, body);
      for (const D3DXVECTOR3& move : moves) {
        Collision_Move(mesh, &body, move);
        Check(*mesh, body);
      }
      body.flags |= kCollisionAirborne;
      Collision_Move(mesh, &body, D3DXVECTOR3(0, -2, 0));
      Check(*mesh, body);
    }
  }
  Collision_Release(mesh);
  return 0;
}

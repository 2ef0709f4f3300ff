// Walk-collision meshes: loading and its logged faults, the outline's corners, the list of meshes,
// and bodies placed and moved over floors, borders, corners and ground that cannot be stood on.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "core/log.h"
#include "field/collision_mesh.h"
#include "field_test_support.h"
#include "meshgen/mesh_source.h"

namespace {

namespace fs = std::filesystem;

// A game folder holding the X files the tests write, a null device, and the log.
class Collision : public fieldtest::NullDevice {
 protected:
  void SetUp() override {
    NullDevice::SetUp();
    saved_ = sorvane::files::GetFileRoots();
    game_ = fs::temp_directory_path() / ("collision_game_" + std::to_string(::getpid()));
    fs::create_directories(game_ / "mesh");
    sorvane::files::FileRoots roots = saved_;
    roots.content = game_;
    sorvane::files::SetFileRoots(roots);
    listener_ = sorvane::AddLogListener([this](std::string_view t) { log_ += t; });
  }
  void TearDown() override {
    Collision_Release(nullptr);
    sorvane::RemoveLogListener(listener_);
    sorvane::files::SetFileRoots(saved_);
    fs::remove_all(game_);
  }

  // Writes the X file of a meshgen source (or raw X text) as mesh\<name>.x and loads it.
  HRESULT Load(const std::string& name, const std::string& source, CollisionMesh** mesh, bool raw = false) {
    std::vector<std::uint8_t> bytes;
    if (raw) {
      bytes.assign(source.begin(), source.end());
    } else {
      std::string error;
      EXPECT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    }
    std::ofstream(game_ / "mesh" / (name + ".x"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Collision_Load("mesh\\" + name + ".x", mesh);
  }
  CollisionMesh* MustLoad(const std::string& name, const std::string& source) {
    CollisionMesh* mesh = nullptr;
    EXPECT_EQ(Load(name, source, &mesh), D3D_OK) << log_;
    return mesh;
  }

  sorvane::files::FileRoots saved_;
  fs::path game_;
  std::string log_;
  int listener_ = 0;
};

constexpr const char* kWhite = "material white 1 1 1 1\n";
// A 4 × 4 floor at height 0 from (0, 0) to (4, 4).
const std::string kSquare = std::string(kWhite) + "plane ground 0 0 4 4 0 material white\n";
// An L of three unit squares: (0..2, 0..1) and (0..1, 1..2); the inner corner is (1, 1).
const std::string kL = std::string(kWhite) +
                       "plane a 0 0 1 1 0 material white\n"
                       "plane b 1 0 2 1 0 material white\n"
                       "plane c 0 1 1 2 0 material white\n";

CollisionBody Body(float radius, float height = 4.0f) {
  CollisionBody b;
  b.radius = radius;
  b.height = height;
  return b;
}

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(Collision, LoadingFaultsAreLoggedAndLeaveNoMesh) {
  struct Case {
    const char* name;
    std::string source;
    bool raw;
    const char* line;
  };
  std::string wide = std::string(kWhite) + "grid big 0 0 1 256 256 material white\n";
  // 65,535 vertices (16-bit indices) but more faces than 16-bit face numbers reach.
  std::string many = std::string(kWhite) + "grid big 0 0 1 254 256 material white\n";
  const Case cases[] = {
      {"bare", "plane ground 0 0 4 4 0\n", false, "Collision: CreateFaceInfo: error."},
      // More vertices than 16-bit indices reach: the mesh has 32-bit indices.
      {"wide", wide, false, "Collision: SetCollisionFromMesh: invalid mesh-data."},
      {"many", many, false, "Collision: SetCollisionFromMesh: invalid mesh-data."},
      {"broken", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,", true, "Collision: Collision_Load: "},
  };
  for (const Case& c : cases) {
    log_.clear();
    CollisionMesh* mesh = nullptr;
    EXPECT_TRUE(FAILED(Load(c.name, c.source, &mesh, c.raw))) << c.name;
    EXPECT_EQ(mesh, nullptr);
    EXPECT_NE(log_.find(c.line), std::string::npos) << c.name << ": " << log_;
    EXPECT_EQ(Collision_Current(), nullptr);
  }
  log_.clear();
  CollisionMesh* mesh = nullptr;
  EXPECT_EQ(Collision_Load("mesh\\missing.x", &mesh), E_FAIL);
  EXPECT_NE(log_.find("Collision: Collision_Load: loading error. mesh\\missing.x"), std::string::npos) << log_;
  log_.clear();
  CollisionMesh empty;
  EXPECT_EQ(SetCollisionFromMesh(&empty, nullptr, nullptr, 0), E_FAIL);
  EXPECT_NE(log_.find("Collision: SetCollisionFromMesh: invalid mesh-data."), std::string::npos) << log_;
}

TEST_F(Collision, AFloorLoadsWithItsFacesAndAClosedOutline) {
  CollisionMesh* mesh = MustLoad("square", kSquare);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "mesh\\square.x");
  EXPECT_EQ(Collision_Current(), mesh);
  EXPECT_EQ(log_.find("warning"), std::string::npos) << log_;
  ASSERT_EQ(mesh->FaceCount(), 2u);
  for (std::uint32_t f = 0; f < 2; ++f) {
    ExpectNear(mesh->face_info[f].normal, D3DXVECTOR3(0, 1, 0));
    EXPECT_TRUE(mesh->IsFloor(f));
    // Every edge perpendicular points into its face.
    for (int e = 0; e < 3; ++e) {
      const D3DXVECTOR3 mid = (mesh->Corner(f, e) + mesh->Corner(f, (e + 1) % 3)) * 0.5f;
      const D3DXVECTOR3 in = mesh->centroids[f] - mid;
      EXPECT_GT(D3DXVec3Dot(&in, &mesh->face_info[f].perpendicular[e]), 0) << f << " " << e;
    }
  }
  EXPECT_EQ(mesh->floor_faces.at(0).size(), 2u);
  EXPECT_EQ(mesh->all_faces.at(0).size(), 2u);
  // The four corners of the square are corners the body stops in, each linked both ways.
  int corners = 0;
  for (std::size_t v = 0; v < mesh->positions.size(); ++v) {
    const CollisionPointInfo& p = mesh->point_info[v];
    if (!p.has_incoming) continue;
    ++corners;
    EXPECT_NEAR(p.corner, 1.0f, 1e-5f);
    ASSERT_GE(p.next, 0);
    EXPECT_EQ(mesh->point_info[static_cast<std::size_t>(p.next)].previous, static_cast<std::int32_t>(v));
  }
  EXPECT_EQ(corners, 4);
}

TEST_F(Collision, TheInnerCornerOfAnLIsSlidAround) {
  CollisionMesh* mesh = MustLoad("ell", kL);
  ASSERT_NE(mesh, nullptr);
  int slide = 0, stop = 0;
  for (std::size_t v = 0; v < mesh->positions.size(); ++v) {
    const CollisionPointInfo& p = mesh->point_info[v];
    if (p.corner < 0) {
      ++slide;
      ExpectNear(mesh->positions[v], D3DXVECTOR3(1, 0, 1));
    }
    if (p.corner > 0) ++stop;
  }
  EXPECT_EQ(slide, 1);
  EXPECT_EQ(stop, 5);
}

TEST_F(Collision, AnOutlineThatDoesNotCloseWarnsAndStillLoads) {
  // Two triangles on one edge, the second wound the other way round.
  const std::string strip =
      "xof 0303txt 0032\n"
      "Material white { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
      "Mesh strip { 4; 0;0;0;, 0;0;1;, 1;0;0;, 1;0;1;;\n"
      " 2; 3;0,1,2;, 3;1,2,3;;\n"
      " MeshMaterialList { 1; 2; 0, 0;; { white } } }\n";
  CollisionMesh* mesh = nullptr;
  EXPECT_EQ(Load("strip", strip, &mesh, true), D3D_OK) << log_;
  EXPECT_NE(log_.find("Collision: CreatePointInfo: warning: The outline is not going around."), std::string::npos)
      << log_;
  EXPECT_NE(mesh, nullptr);
}

TEST(CollisionOutline, AFanSearchThatNeverComesBackRunsOut) {
  // Faces 1 and 2 name each other across their edges from point 0 and never lead back to face 0.
  CollisionMesh mesh;
  mesh.positions = {{0, 0, 0}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {0, 0, -1}, {-1, 0, -1}, {-1, 0, 0}};
  mesh.points = {0, 1, 2, 3, 4, 5, 6};
  mesh.indices = {1, 0, 2, 0, 3, 4, 0, 5, 6};
  const std::uint32_t open = 0xFFFFFFFF;
  mesh.adjacency = {open, 1, open, 2, open, open, 1, open, open};
  mesh.materials.resize(1);
  std::string log;
  const int id = sorvane::AddLogListener([&](std::string_view t) { log += t; });
  ASSERT_EQ(CreateFaceInfo(&mesh), D3D_OK);
  EXPECT_EQ(CreatePointInfo(&mesh), D3D_OK);
  sorvane::RemoveLogListener(id);
  EXPECT_NE(log.find("Collision: CreatePointInfo: warning: The outline has run out."), std::string::npos) << log;
}

TEST(CollisionSteps, AMoveIsSplitIntoStepsOfNineTenthsOfTheRadius) {
  struct Case {
    float length, radius;
    long count;
    float rest;
  };
  const Case cases[] = {
      {1.0f, 0.5f, 2, 0.1f},  // 0.45, 0.45, 0.1
      {0.3f, 0.5f, 0, 0.3f},  {0.45f, 0.5f, 0, 0.45f},
      {0.9f, 0.5f, 2, 0.0f},  {1.0f, 0.0f, 0, 1.0f},  // no radius: one step, not steps of no length for ever
      {1.0f, -1.0f, 0, 1.0f}, {0.0f, 0.1f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const collision_steps_t got = collision_steps(c.length, c.radius);
    EXPECT_EQ(got.count, c.count) << c.length << " " << c.radius;
    EXPECT_NEAR(got.rest, c.rest, 1e-5f) << c.length << " " << c.radius;
    if (c.count > 0) {
      EXPECT_NEAR(got.stride, c.radius * 0.9f, 1e-6f);
    }
  }
  EXPECT_EQ(collision_steps(std::numeric_limits<float>::infinity(), 0.1f).count, 0);
}

TEST_F(Collision, ABodyWalksOnTheFloorAndSlidesAlongItsBorder) {
  ASSERT_NE(MustLoad("square", kSquare), nullptr);
  struct Case {
    const char* what;
    D3DXVECTOR3 from, move, to;
  };
  const Case cases[] = {
      {"inside", {1, 0, 1}, {1, 0, 0.5f}, {2, 0, 1.5f}},
      {"straight at x = 4", {3, 0, 2}, {2, 0, 0}, {3.9f, 0, 2}},
      {"slanting at x = 4 keeps its part along the edge", {3.5f, 0, 1}, {1, 0, 1}, {3.9f, 0, 2}},
      {"slanting at z = 0", {2, 0, 0.5f}, {-0.5f, 0, -1}, {1.5f, 0, 0.1f}},
      {"into the corner (0, 0)", {1, 0, 1}, {-2, 0, -2}, {0.1f, 0, 0.1f}},
  };
  for (const Case& c : cases) {
    CollisionBody body = Body(0.1f);
    ASSERT_GE(Collision_Place(nullptr, &body, c.from), 0) << c.what;
    ExpectNear(body.position, c.from);
    EXPECT_GE(Collision_Move(nullptr, &body, c.move), 0) << c.what;
    ExpectNear(body.position, c.to, 2e-3f);
    EXPECT_FALSE(body.flags & kCollisionAirborne);
  }
}

TEST_F(Collision, ABodySlidesAroundTheInnerCornerAndLeavesIt) {
  ASSERT_NE(MustLoad("ell", kL), nullptr);
  const D3DXVECTOR3 corner(1, 0, 1);
  // Along the L's upper arm towards the corner's end, then round it into the other arm.
  CollisionBody body = Body(0.1f);
  ASSERT_GE(Collision_Place(nullptr, &body, D3DXVECTOR3(0.5f, 0, 1.5f)), 0);
  for (int i = 0; i < 40; ++i) {
    Collision_Move(nullptr, &body, D3DXVECTOR3(0.05f, 0, -0.05f));
    const D3DXVECTOR3 d = body.position - corner;
    EXPECT_GE(std::hypot(d.x, d.z), 0.1f - 1e-3f) << i;
    EXPECT_LE(body.position.x, 2.0f);
    EXPECT_GE(body.position.z, 0.0f);
  }
  EXPECT_GT(body.position.x, 1.1f);
  EXPECT_LT(body.position.z, 0.95f);
  // A body resting on the corner's circle walks straight away from it.
  body = Body(0.1f);
  ASSERT_GE(Collision_Place(nullptr, &body, D3DXVECTOR3(1.0f, 0, 0.95f)), 0);
  ExpectNear(body.position, D3DXVECTOR3(1.0f, 0, 0.9f), 1e-3f);
  Collision_Move(nullptr, &body, D3DXVECTOR3(0.3f, 0, -0.3f));
  ExpectNear(body.position, D3DXVECTOR3(1.3f, 0, 0.6f), 1e-3f);
}

// A 4 × 4 floor whose corner at the origin is cut off by an edge from (0, 0, 0.07) to (0.07, 0, 0),
// shorter than the body is wide.
const std::string kCutCorner =
    "xof 0303txt 0032\n"
    "Material white { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
    "Mesh cut { 5; 0;0;0.07;, 0;0;4;, 4;0;4;, 4;0;0;, 0.07;0;0;;\n"
    " 3; 3;0,1,2;, 3;0,2,3;, 3;0,3,4;;\n"
    " MeshMaterialList { 1; 3; 0, 0, 0;; { white } } }\n";

TEST_F(Collision, ABodyPushedAlongAWallIntoACutCornerStaysOnTheFloor) {
  CollisionMesh* mesh = nullptr;
  ASSERT_EQ(Load("cut", kCutCorner, &mesh, true), D3D_OK) << log_;
  // Slanting into a wall towards the cut: where the slide along the wall passes the cut, the corner
  // moves the target on along the cut, past the floor's other edge. No floor lies there, so the
  // body keeps the point on the wall it slid to, and comes to rest where the cut and the other wall,
  // both moved in by the radius, meet.
  const float rest = 0.07f + 0.1f * std::sqrt(2.0f) - 0.1f;
  struct Case {
    const char* what;
    D3DXVECTOR3 from, move, rest;
  };
  const Case cases[] = {
      {"down the wall x = 0", {0.2f, 0, 0.6f}, {-0.0335f, 0, -0.0726f}, {rest, 0, 0.1f}},
      {"left along the wall z = 0", {0.6f, 0, 0.2f}, {-0.0726f, 0, -0.0335f}, {0.1f, 0, rest}},
  };
  for (const Case& c : cases) {
    CollisionBody body = Body(0.1f);
    ASSERT_GE(Collision_Place(mesh, &body, c.from), 0) << c.what;
    for (int i = 0; i < 12; ++i) {
      EXPECT_GE(Collision_Move(mesh, &body, c.move), 0) << c.what << " " << i;
      const D3DXVECTOR3& p = body.position;
      ASSERT_TRUE(p.x >= 0 && p.z >= 0 && p.x + p.z >= 0.07f) << c.what << " " << i << ": " << p.x << " " << p.z;
    }
    ExpectNear(body.position, c.rest);
  }
}

TEST_F(Collision, AnAirborneBodyFallsUntilItsTargetPassesTheFloor) {
  ASSERT_NE(MustLoad("square", kSquare), nullptr);
  CollisionBody body = Body(0.1f);
  ASSERT_GE(Collision_Place(nullptr, &body, D3DXVECTOR3(2, 0, 2)), 0);
  body.position.y = 3.0f;
  body.flags |= kCollisionAirborne;
  const float falls[] = {2.0f, 1.0f, 0.25f};
  for (const float y : falls) {
    Collision_Move(nullptr, &body, D3DXVECTOR3(0, y - body.position.y, 0));
    EXPECT_TRUE(body.flags & kCollisionAirborne) << y;
    EXPECT_NEAR(body.position.y, y, 1e-5f);
    ExpectNear(body.settled, D3DXVECTOR3(2, 0, 2));
  }
  EXPECT_GE(Collision_Move(nullptr, &body, D3DXVECTOR3(0.05f, -0.5f, 0)), 0);
  EXPECT_FALSE(body.flags & kCollisionAirborne);
  ExpectNear(body.position, D3DXVECTOR3(2.05f, 0, 2));
}

TEST_F(Collision, PureRedGroundIsFallenThrough) {
  // Rows z 0..1 white, z 1..2 red.
  const std::string source = std::string(kWhite) + "material red 1 0 0 1\ngrid g 0 0 1 2 2 material white red\n";
  ASSERT_NE(MustLoad("red", source), nullptr);
  struct Case {
    float z;
    bool lands;
  };
  for (const Case c : {Case{0.5f, true}, Case{1.5f, false}}) {
    CollisionBody body = Body(0.1f);
    ASSERT_GE(Collision_Place(nullptr, &body, D3DXVECTOR3(1, 0, c.z)), 0);
    body.position.y = 0.5f;
    body.flags |= kCollisionAirborne;
    Collision_Move(nullptr, &body, D3DXVECTOR3(0, -1, 0));
    EXPECT_EQ(!(body.flags & kCollisionAirborne), c.lands) << c.z;
    EXPECT_FLOAT_EQ(body.position.y, c.lands ? 0.0f : -0.5f) << c.z;
  }
}

TEST_F(Collision, PlacingFindsTheFloorOrTheNearestBorder) {
  ASSERT_NE(MustLoad("square", kSquare), nullptr);
  struct Case {
    D3DXVECTOR3 point, placed;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 0, 3}},         // above the floor
      {{9, 0, 2}, {3.9f, 0, 2}},      // far off the +x border
      {{2, 0, -5}, {2, 0, 0.1f}},     // far off the −z border
      {{0.05f, 0, 2}, {0.1f, 0, 2}},  // on the floor but closer to the border than the radius
  };
  for (const Case& c : cases) {
    CollisionBody body = Body(0.1f);
    EXPECT_GE(Collision_Place(nullptr, &body, c.point), 0);
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.z);
    ExpectNear(body.position, c.placed, 2e-3f);
  }
  // A closed mesh has no border: no floor under the point places nothing.
  CollisionMesh* box = MustLoad("box", std::string(kWhite) + "box b -1 -1 -1 1 1 1 material white\n");
  CollisionBody body = Body(0.1f);
  body.position = D3DXVECTOR3(7, 7, 7);
  EXPECT_EQ(Collision_Place(box, &body, D3DXVECTOR3(5, 0, 5)), -1);
  ExpectNear(body.position, D3DXVECTOR3(7, 7, 7));
  EXPECT_GE(Collision_Place(box, &body, D3DXVECTOR3(0, 2, 0)), 0);
  ExpectNear(body.position, D3DXVECTOR3(0, 1, 0));
}

TEST_F(Collision, ReleasingTheCurrentMeshMakesThePreviousOneCurrent) {
  CollisionMesh* first = MustLoad("first", kSquare);
  CollisionMesh* second = MustLoad("second", kL);
  CollisionMesh* third = MustLoad("third", kSquare);
  EXPECT_EQ(Collision_Current(), third);
  ++second->ref_count;
  Collision_Release(second);  // one of two references
  EXPECT_EQ(second->ref_count, 1);
  Collision_Release(third);
  EXPECT_EQ(Collision_Current(), second);
  Collision_Release(first);  // not current: the current one stays
  EXPECT_EQ(Collision_Current(), second);
  Collision_Release(second);
  EXPECT_EQ(Collision_Current(), nullptr);
  CollisionBody body = Body(0.1f);
  EXPECT_EQ(Collision_Move(nullptr, &body, D3DXVECTOR3(1, 0, 0)), -1);
}

TEST_F(Collision, TheSampleGroundIsOnePieceWithARedPatchToFallThrough) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/mesh/field01wayB.mesh", std::ios::binary);
  CollisionMesh* mesh = MustLoad("field01wayB", std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(log_.find("warning"), std::string::npos) << log_;
  int outline = 0, stops = 0;
  for (const CollisionPointInfo& p : mesh->point_info) outline += p.has_incoming, stops += p.corner > 0;
  EXPECT_EQ(outline, 64);  // the square's border only: the blocks are joined
  EXPECT_EQ(stops, 4);
  // A walker heading round and round stays on the ground, its radius inside the border.
  CollisionBody body = Body(0.1f);
  ASSERT_GE(Collision_Place(mesh, &body, D3DXVECTOR3(-6, 0, -6)), 0);
  float heading = 0;
  for (int i = 0; i < 3000; ++i) {
    heading += 0.013f;
    ASSERT_GE(Collision_Move(mesh, &body, D3DXVECTOR3(std::cos(heading) * 0.08f, 0, std::sin(heading) * 0.08f)), 0)
        << i;
    ASSERT_LE(std::fabs(body.position.x), 7.9f + 1e-3f) << i;
    ASSERT_LE(std::fabs(body.position.z), 7.9f + 1e-3f) << i;
    ASSERT_FLOAT_EQ(body.position.y, 0.0f);
  }
  // Dropped on the patch it falls through; beside it, it lands.
  for (const float x : {0.0f, 5.0f}) {
    body = Body(0.1f);
    ASSERT_GE(Collision_Place(mesh, &body, D3DXVECTOR3(x, 0, 0)), 0);
    body.flags |= kCollisionAirborne;
    Collision_Move(mesh, &body, D3DXVECTOR3(0, -1, 0));
    EXPECT_EQ((body.flags & kCollisionAirborne) != 0, x == 0.0f) << x;
  }
}

}  // namespace

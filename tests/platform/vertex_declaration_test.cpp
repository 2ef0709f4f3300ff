// Vertex declarations on the device: made, set and read back; an FVF set later replaces them; the
// draw layout finds each input the fixed-function program reads wherever the declaration put it.
#include <gtest/gtest.h>

#include "platform/d3d9/device.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Every element is in stream 0 with method 0, the default, so the tests vary only offset, type,
// usage and index.
D3DVERTEXELEMENT9 El(WORD offset, BYTE type, BYTE usage, BYTE index = 0) {
  return D3DVERTEXELEMENT9{0, offset, type, 0, usage, index};
}

class DeclarationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(IDirect3DDevice9::Create(d3d9::MakeNullBackend(), p, &dev_), D3D_OK);
  }
  void TearDown() override { dev_->Release(); }
  IDirect3DDevice9* dev_ = nullptr;
};

TEST_F(DeclarationTest, SetGetAndAnFvfReplacesIt) {
  // Deliberately not in FVF order, with position last. The sizes 12, 8, 4, 12 and 12 bytes put the
  // elements at 0, 12, 20, 24 and 36 and end at 48, the stride expected below.
  const D3DVERTEXELEMENT9 elements[] = {
      El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT),   El(12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 5),
      El(20, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),  El(24, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
      El(36, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), D3DDECL_END()};
  IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(dev_->CreateVertexDeclaration(elements, &decl), D3D_OK);
  ASSERT_EQ(dev_->SetVertexDeclaration(decl), D3D_OK);
  IDirect3DVertexDeclaration9* got = nullptr;
  ASSERT_EQ(dev_->GetVertexDeclaration(&got), D3D_OK);
  EXPECT_EQ(got, decl);
  // The getter hands out a reference of its own, which has to be released apart from the one in
  // decl.
  got->Release();
  UINT count = 0;
  // With a null array only the count is returned; 6 is the five elements and the D3DDECL_END
  // terminator.
  ASSERT_EQ(decl->GetDeclaration(nullptr, &count), D3D_OK);
  EXPECT_EQ(count, 6u);

  const d3d9::VertexLayout& l = dev_->State().layout;
  EXPECT_EQ(l.stride, 48u);
  EXPECT_EQ(l.position.offset, 36);
  EXPECT_EQ(l.normal.offset, 24);
  EXPECT_EQ(l.diffuse.offset, 20);
  EXPECT_EQ(l.diffuse.type, D3DDECLTYPE_D3DCOLOR);
  EXPECT_EQ(l.tex[5].offset, 12);
  EXPECT_EQ(l.tex_size[5], 2u);
  // An offset of -1 marks an input the declaration lacks; 0 cannot, since the tangent really lies
  // there.
  EXPECT_EQ(l.tex[0].offset, -1);
  EXPECT_EQ(l.tangent.offset, 0);  // for the effect programs
  EXPECT_EQ(l.tangent.type, D3DDECLTYPE_FLOAT3);
  EXPECT_EQ(l.binormal.offset, -1);
  EXPECT_FALSE(l.pretransformed);

  // A draw with it goes out; an FVF set afterwards takes the declaration's place.
  float vertices[3 * 12] = {};
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 48), D3D_OK);
  EXPECT_EQ(dev_->Backend().Stats().draws, 1u);
  ASSERT_EQ(dev_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), D3D_OK);
  // Four floats of transformed position and a 4-byte colour: 16 + 4 = 20.
  EXPECT_EQ(dev_->State().layout.stride, 20u);
  EXPECT_TRUE(dev_->State().layout.pretransformed);
  ASSERT_EQ(dev_->GetVertexDeclaration(&got), D3D_OK);
  ASSERT_NE(got, nullptr);
  // The test still holds decl, so its address cannot have been reused and different pointers do
  // mean different objects.
  EXPECT_NE(got, decl);  // made from the FVF
  got->GetDeclaration(nullptr, &count);
  // Position, diffuse and the terminator.
  EXPECT_EQ(count, 3u);
  got->Release();
  decl->Release();
}

TEST_F(DeclarationTest, BadDeclarationsAreRefused) {
  const D3DVERTEXELEMENT9 twice[] = {El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                                     El(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), D3DDECL_END()};
  const D3DVERTEXELEMENT9 bad_type[] = {El(0, 99, D3DDECLUSAGE_POSITION), D3DDECL_END()};
  // One element more than the limit and no D3DDECL_END, so the search for the end has to stop at
  // the limit. The usage indices all differ, which keeps this from being refused as a duplicate.
  D3DVERTEXELEMENT9 endless[MAX_FVF_DECL_SIZE + 1];
  for (UINT i = 0; i <= MAX_FVF_DECL_SIZE; ++i)
    endless[i] = El(static_cast<WORD>(i * 4), D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
  for (const D3DVERTEXELEMENT9* e : {twice, bad_type, static_cast<const D3DVERTEXELEMENT9*>(endless)}) {
    // Starts as a non-null dummy, so the check for null proves that a refused call clears the
    // output.
    IDirect3DVertexDeclaration9* decl = reinterpret_cast<IDirect3DVertexDeclaration9*>(1);
    EXPECT_EQ(dev_->CreateVertexDeclaration(e, &decl), D3DERR_INVALIDCALL);
    EXPECT_EQ(decl, nullptr);
  }
  EXPECT_EQ(dev_->SetVertexDeclaration(nullptr), D3DERR_INVALIDCALL);
  // A declaration without a position draws nothing.
  const D3DVERTEXELEMENT9 no_position[] = {El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL), D3DDECL_END()};
  IDirect3DVertexDeclaration9* decl = nullptr;
  // Creating and setting it is allowed; the refusal comes at the draw. Nine floats are three
  // vertices of 12 bytes, so the amount of data is not the cause.
  ASSERT_EQ(dev_->CreateVertexDeclaration(no_position, &decl), D3D_OK);
  dev_->SetVertexDeclaration(decl);
  float v[9] = {};
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 12), D3DERR_INVALIDCALL);
  decl->Release();
}

}  // namespace

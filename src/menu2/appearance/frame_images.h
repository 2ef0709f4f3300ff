// The shared pictures and layout numbers of the standard looks: textures shared by image name, the
// frame pictures "frame0" to "frame5" (kept while any appearance holds them) and the 64-byte
// "mainFrame" data block (sixteen little-endian 32-bit integers).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "device/texture/d3d_texture.h"

namespace menu2 {

using texture_ptr = std::shared_ptr<D3DTexture>;

// The texture of an image name (a relative name is a picture of resource kind 18, falling back to
// kind 19), loaded at full size; empty when it cannot be loaded.
texture_ptr GetTexture(const std::string& name);

// "frame0" .. "frame5"; empty for another index or a missing picture.
texture_ptr GetFrameImage(int index);

using main_frame_data_t = std::array<std::int32_t, 16>;
constexpr std::size_t kMainFrameBytes = 64;
// Every word is a size or offset in pixels of a frame picture: one further out than this either way
// is held to it (the frames turn them into float coordinates and back).
constexpr std::int32_t kMainFrameLimit = 4096;

// Words of "mainFrame": [0], [1] border; [2]..[5] margins; [6], [7] scroll bar offset; [8]..[15] the
// arrow buttons. Read once; a missing or wrong-sized file reads as zeros (a wrong size is logged).
const main_frame_data_t& MainFrameData();
// Parses the bytes of the file, each word held to +-kMainFrameLimit; false (logged) when the size is
// not 64, leaving `out` zeroed.
bool ParseMainFrameData(const std::uint8_t* bytes, std::size_t size, main_frame_data_t* out);
// Forgets the block read, so the next use reads the file again (after the content changed).
void ForgetMainFrameData();

}  // namespace menu2

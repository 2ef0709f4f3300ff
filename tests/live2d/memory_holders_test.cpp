// The runtime's memory: size classes and their pages, fixed holders, the memory parameter's choice
// of holder, and the pages going back when the runtime ends.
#include <gtest/gtest.h>

#include <cstring>

#include "live2d/live2d_test_support.h"
#include "live2d/memory/memory_holder.h"
#include "live2d/memory/memory_holder_tmp.h"
#include "live2d/memory/memory_param.h"
#include "live2d/memory/memory_system.h"

namespace {

using live2d::MemoryHolderTmp;
using live2d_test::RuntimeTest;

// Each request carries a four-byte word of its own, so 28 bytes just fit a 32-byte chunk (28 + 4)
// while 29 move up to 64; 60 and 61 straddle the next step the same way, and 508 + 4 fills the 512
// chunk exactly.
TEST_F(RuntimeTest, RequestsTakeTheSmallestChunkThatHoldsThemAndTheirWord) {
  struct case_t {
    std::size_t size;
    int chunk;
  };
  for (const case_t c : {case_t{1, 32}, {28, 32}, {29, 64}, {60, 64}, {61, 128}, {508, 512}}) {
    void* block = live2d::memory::allocate(c.size, nullptr);
    EXPECT_EQ(MemoryHolderTmp::chunk_size_of(block), c.chunk) << c.size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(double), 0u) << c.size;
    // Writing the full requested size before the free shows that the chunk's bookkeeping survives
    // a caller who uses all of it.
    std::memset(block, 0xAB, c.size);
    live2d::memory::free(block);
  }
}

TEST_F(RuntimeTest, ALargeRequestGetsAPageOfItsOwnThatGoesBackWhenFreed) {
  // The runtime may already hold pages at this point, so the counts are compared with this
  // baseline and not with zero.
  const int before = allocator_.live;
  void* block = live2d::memory::allocate(600, nullptr);
  std::memset(block, 0, 600);
  // 600 bytes with their word exceed the 512-byte chunk, so the request falls into class 5, whose
  // pages hold a single block.
  EXPECT_EQ(MemoryHolderTmp::class_of(600), 5);
  EXPECT_EQ(allocator_.live, before + 1);
  live2d::memory::free(block);
  EXPECT_EQ(allocator_.live, before);
}

TEST_F(RuntimeTest, AnEmptiedPageStaysWhileItIsTheClassOnlyRoomAndGoesWhenOthersHaveEnough) {
  MemoryHolderTmp* holder = MemoryHolderTmp::create(0, "test-tmp");
  void* only = holder->allocate(20);
  // The caller passes the page along with the block; page_of_block finds it from the block's
  // address.
  holder->free(live2d::page_of_block(only), only);
  EXPECT_EQ(holder->page_count(0), 1) << "the class's only page with free chunks is kept";

  // Page one full (64 chunks, the kept page reused), page two with one chunk taken (63 free).
  std::vector<void*> blocks;
  // Blocks 0 to 63 fill the kept page and block 64 opens the second one, which the frees below
  // rely on.
  for (int i = 0; i < 65; ++i) blocks.push_back(holder->allocate(20));
  EXPECT_EQ(holder->page_count(0), 2);
  for (int i = 0; i < 64; ++i) holder->free(live2d::page_of_block(blocks[i]), blocks[i]);
  EXPECT_EQ(holder->page_count(0), 1) << "63 free chunks elsewhere: the emptied page goes";
  // This empties the last page, which is again the only room in its class and therefore stays, as
  // after the first free.
  holder->free(live2d::page_of_block(blocks[64]), blocks[64]);
  EXPECT_EQ(holder->page_count(0), 1);
  MemoryHolderTmp::destroy(holder);
}

TEST_F(RuntimeTest, AFixedHolderFitsBlocksInThePageWithLeastRoomAndSizesPagesForLargeOnes) {
  live2d::MemoryHolderFixed holder(0, "test-fixed", 1024);
  // 5000 bytes exceed the holder's 1024-byte page size, so this page is sized to the block.
  char* big = static_cast<char*>(holder.allocate(5000, 8));
  std::memset(big, 1, 5000);
  EXPECT_EQ(holder.page_count(), 1);
  // The big page is full; a small block opens a second page, a second small one shares it.
  char* a = static_cast<char*>(holder.allocate(100, 8));
  char* b = static_cast<char*>(holder.allocate(100, 8));
  EXPECT_EQ(holder.page_count(), 2);
  // Since 100 is not a multiple of 8, b cannot start right at a + 100; alignment pushes it to a +
  // 104 or later.
  EXPECT_GE(b, a + 100);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
  // The check reports through the log, so an overrun of the 5000 bytes into a page header would
  // show up there.
  holder.health_check();
  EXPECT_EQ(log_.find("PageHeader is corrupted!"), std::string::npos);
}

TEST_F(RuntimeTest, AParameterWithoutAGraphicsHolderReportsTheRequestedTypeAndUsesTheMainOne) {
  live2d::MemoryParam* memory = live2d::memory::make_fixed_param("main", nullptr, 2048);
  // Type 1 selects the graphics holder, which was passed as null above; type 7 below is no known
  // type. Both fall back to the main holder instead of returning null.
  EXPECT_EQ(memory->getMemoryHolder(1), memory->main_holder());
  EXPECT_NE(log_.find("memoryHolderGPU is NULL , but selected :: 1 @MemoryParam#getMemoryHolder()"), std::string::npos);
  EXPECT_EQ(memory->getMemoryHolder(7), memory->main_holder());
  EXPECT_NE(log_.find("alloc type not implmented :: 7 @MemoryParam#getMemoryHolder()"), std::string::npos);
  live2d::memory::delete_fixed_param(memory);
}

TEST(RuntimeMemory, EndingTheRuntimeGivesBackEveryPageAndCallsTheAllocatorsHooksOnce) {
  // A plain TEST, because init and dispose are themselves under test here; the allocator is
  // declared first and must outlive dispose, which returns pages to it.
  live2d_test::counting_allocator_t allocator;
  live2d::Live2D::init(&allocator);
  live2d::memory::allocate(100, nullptr);  // left for the runtime's end to take back
  live2d::memory::allocate(3000, live2d::memory::static_param());
  EXPECT_GT(allocator.live, 0);
  live2d::Live2D::dispose();
  EXPECT_EQ(allocator.live, 0);
  EXPECT_EQ(allocator.starts, 1);
  EXPECT_EQ(allocator.ends, 1);
}

}  // namespace

/*
 * Checks how pak archives are mounted and read when their contents are damaged or misleading.
 * Archives come either from the pak writer or from a helper that takes entry records as given, and
 * are written to a temporary content folder and mounted from there. Damage is caught at two
 * stages: a bad header or index leaves the archive with no entries and a bad record is dropped at
 * mounting, while wrong data stays listed and fails when it is loaded. The mounted archives are
 * shared state, so a test that mounts repeatedly clears them first.
 */
#include <gtest/gtest.h>

#include "app/archive/pak_format.h"
#include "app/archive/pak_writer.h"
#include "app/archive/raw_deflate.h"
#include "app/files/file_access.h"
#include "file_test_support.h"

namespace {

using namespace sorvane::archive;

class Archive : public apptest::TempRoots {
 protected:
  // An archive of hand-made entries over `data`, each entry taken as given except its checksum,
  // which is set right wherever the entry's bytes lie in the file.
  std::vector<std::uint8_t> Handmade(const std::string& data, std::vector<PakEntry> entries) {
    // Room for the header is kept in front so that entry offsets count from the start of the file.
    // The header itself is copied in last, as it needs the index's sizes and checksum.
    std::vector<std::uint8_t> out(kPakHeaderSize + data.size(), 0);
    std::copy(data.begin(), data.end(), out.begin() + kPakHeaderSize);
    // The size is compared with what remains after the offset, because a sum could wrap:
    // 0xFFFFFFFFFFFFFFF0 + 0x20 is 0x10 in 64 bits. The checksums must be set before the index is
    // encoded from these entries.
    for (PakEntry& e : entries)
      if (e.offset <= out.size() && e.stored_size <= out.size() - e.offset)
        e.crc = PakChecksum(out.data() + e.offset, e.stored_size);
    std::vector<std::uint8_t> index = EncodePakIndex(entries);
    std::vector<std::uint8_t> packed = RawDeflate(index.data(), index.size(), -1).value();
    // At this point the file ends where the data ends, so its size is the offset of the index that
    // is appended next.
    PakHeader header{static_cast<std::uint32_t>(entries.size()), out.size(), static_cast<std::uint32_t>(packed.size()),
                     static_cast<std::uint32_t>(index.size()), PakChecksum(packed.data(), packed.size())};
    out.insert(out.end(), packed.begin(), packed.end());
    std::vector<std::uint8_t> head = EncodePakHeader(header);
    std::copy(head.begin(), head.end(), out.begin());
    return out;
  }
  // The count of 1 is of mounted files, not usable ones: a broken archive passes here too, and the
  // tests look at its entries afterwards.
  void Mount(const std::vector<std::uint8_t>& bytes, const char* file = "game00.pak") {
    WriteBytes(content_ / file, std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(MountArchives(content_), 1);
  }
};

TEST_F(Archive, EntriesOutsideTheFileOrWithBadSizesAreRefused) {
  const std::string data = "0123456789";
  auto packed = RawDeflate("abcabcabcabc", 12, 9).value();
  const std::string packed_text(packed.begin(), packed.end());
  const std::uint64_t at = kPakHeaderSize;
  // The fields are name, offset, stored size, raw size and flags. After the first, each record has
  // one thing wrong; for example, unpacked data must have equal sizes, not 10 and 20. Deflate
  // reaches little more than 1000 to 1, so 2 bytes cannot become 100000000.
  const std::vector<PakEntry> entries = {
      {"good.txt", at, 10, 10, 0},
      {"past_end.txt", at + 5, 1000, 1000, 0},
      {"huge_offset.txt", 0xFFFFFFFFFFFFFFF0ull, 0x20, 0x20, 0},
      {"in_header.txt", 2, 4, 4, 0},
      {"raw_size_differs.txt", at, 10, 20, 0},
      {"unknown_flag.txt", at, 10, 10, 4},
      {"..\\..\\escape.txt", at, 10, 10, 0},
      {"impossible_ratio.txt", at, 2, 100000000, kPakDeflated},
  };
  apptest::LogRecorder log;
  Mount(Handmade(data, entries));
  // Refused records are not counted, and they do not take the good one down with them.
  EXPECT_EQ(Archives().Find("good.txt")->archive->entry_count(), 1u);
  EXPECT_TRUE(LoadFile("good.txt"));
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(LocateFile(entries[i].name), 0) << entries[i].name;
  EXPECT_TRUE(log.Contains("entry refused"));
}

TEST_F(Archive, DataMustInflateToExactlyTheStatedSize) {
  auto packed = RawDeflate("abcabcabcabc", 12, 9).value();
  const std::string stream(packed.begin(), packed.end());
  const std::uint64_t at = kPakHeaderSize;
  const auto n = static_cast<std::uint32_t>(stream.size());
  // The checksums are right for all four, so the mismatch shows only on inflating: the stream
  // gives 12 bytes where 13 or 11 are stated, or is entered one byte late.
  Mount(Handmade(stream, {{"exact.txt", at, n, 12, kPakDeflated},
                          {"longer.txt", at, n, 13, kPakDeflated},
                          {"shorter.txt", at, n, 11, kPakDeflated},
                          {"not_a_stream.txt", at + 1, n - 1, 12, kPakDeflated}}));
  std::size_t size = 0;
  FileBuffer exact = LoadFile("exact.txt", &size);
  ASSERT_TRUE(exact);
  EXPECT_EQ(std::string(exact.chars(), size), "abcabcabcabc");
  for (const char* name : {"longer.txt", "shorter.txt", "not_a_stream.txt"}) {
    EXPECT_EQ(LocateFile(name), 1) << name;       // listed...
    EXPECT_FALSE(LoadFile(name, &size)) << name;  // ...but not handed out broken
    // The size held 12 from the good read, so a failed load has to set it to 0 itself.
    EXPECT_EQ(size, 0u);
  }
}

TEST_F(Archive, ABrokenArchiveHoldsNothing) {
  PakWriter pak;
  pak.Add("a.txt", Bytes("text"));
  const std::vector<std::uint8_t> good = pak.Build();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* logged = "PAK:";
  };
  std::vector<Case> cases;
  cases.push_back({"magic", good});
  cases.back().bytes[0] = 'X';
  cases.push_back({"version", good});
  cases.back().bytes[3] = 0;  // the layout before checksums
  std::string error;
  // The header is decoded to learn where the index starts; the loop then damages the first byte of
  // the index and the last byte of the file, which is the end of the index.
  const std::size_t index_at = DecodePakHeader(good.data(), good.size(), &error)->index_offset;
  for (std::size_t at : {index_at, good.size() - 1}) {
    cases.push_back({"index byte flipped", good, "index checksum wrong"});
    cases.back().bytes[at] ^= 0x10;
  }
  cases.push_back({"truncated index", std::vector<std::uint8_t>(good.begin(), good.end() - 3)});
  cases.push_back({"short file", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)});
  cases.push_back({"count", good});
  // Byte 4 is the low byte of the entry count. The index and its checksum are untouched, so the
  // disagreement between count and records is what has to be noticed.
  cases.back().bytes[4] = 2;  // the index holds one record
  for (const Case& c : cases) {
    // The earlier case's archive is unmounted before its file is removed, and the next one is
    // written under the same name.
    Archives().Clear();
    std::filesystem::remove(content_ / "game00.pak");
    apptest::LogRecorder log;
    Mount(c.bytes);
    EXPECT_EQ(LocateFile("a.txt"), 0) << c.what;
    EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << log.text();
  }
}

// One damaged entry fails its own reads, whole or partial, and no other.
TEST_F(Archive, AnEntryWithAWrongChecksumFailsOnlyItsRead) {
  // About 3500 bytes, so a read of the first 10 ends far before the damaged byte.
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\n";
  PakWriter pak;
  pak.Add("stored.txt", Bytes(text), false);
  pak.Add("deflated.txt", Bytes(text), true);
  pak.Add("intact.txt", Bytes(text), true);
  const std::vector<std::uint8_t> good = pak.Build();
  for (const char* damaged : {"stored.txt", "deflated.txt"}) {
    Archives().Clear();
    std::filesystem::remove(content_ / "game00.pak");
    std::vector<std::uint8_t> bytes = good;
    // The entry's last stored byte: past the first bytes a partial read wants.
    Mount(bytes);
    const PakEntry* e = Archives().Find(damaged)->entry;
    // The entry belongs to the mounted archive, so the position is worked out before Clear lets go
    // of it. The first mount, of the undamaged bytes, serves just to find this position.
    const std::uint64_t last = e->offset + e->stored_size - 1;
    Archives().Clear();
    bytes[last] ^= 0x01;
    std::filesystem::remove(content_ / "game00.pak");
    apptest::LogRecorder log;
    Mount(bytes);
    EXPECT_EQ(LocateFile(damaged), 1) << damaged;
    EXPECT_FALSE(LoadFile(damaged)) << damaged;
    // The checksum covers all stored bytes of the entry, so even a 10-byte read fails on a wrong
    // last byte.
    EXPECT_FALSE(LoadFile(damaged, nullptr, 10)) << damaged;
    EXPECT_TRUE(log.Contains("data checksum wrong")) << damaged;
    std::size_t size = 0;
    FileBuffer intact = LoadFile("intact.txt", &size);
    ASSERT_TRUE(intact) << damaged;
    EXPECT_EQ(std::string(intact.chars(), size), text);
  }
}

TEST_F(Archive, LookupsWaitForTheIndexOfEveryArchive) {
  // Many archives mounted at once: each loader runs on its own thread and a lookup right after
  // mounting must still see the entries.
  for (int n = 0; n < 8; ++n) {
    PakWriter pak;
    for (int i = 0; i < 200; ++i) pak.Add("f" + std::to_string(n) + "_" + std::to_string(i), Bytes("x"));
    ASSERT_TRUE(pak.Write(content_ / ("game0" + std::to_string(n) + ".pak")));
  }
  ASSERT_EQ(MountArchives(content_), 8);
  // Asks for the last entry added to each archive, so a half-read index would show. The capital F
  // also checks that lookup ignores case.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(LocateFile("F" + std::to_string(n) + "_199"), 1) << n;
}

}  // namespace

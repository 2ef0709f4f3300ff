/*
 * Gathers files in memory and lays them out as a header, the data back to back in the order added,
 * then the deflated index. The header is filled in last because it needs the index's position,
 * sizes and checksum. Build leaves the file list unchanged, so it can be called again after more
 * files are added.
 */
#include "app/archive/pak_writer.h"

#include "app/archive/raw_deflate.h"
#include "app/files/atomic_file.h"

namespace sorvane::archive {

void PakWriter::Add(std::string name, std::vector<std::uint8_t> data, bool compress) {
  for (char& c : name)
    if (c == '/') c = '\\';
  files_.push_back({std::move(name), std::move(data), compress});
}

std::vector<std::uint8_t> PakWriter::Build() const {
  // Reserving the header's space makes out.size() the true file offset at each step: the first
  // file lands at 28, and if it stores 100 bytes the next lands at 128.
  std::vector<std::uint8_t> out(kPakHeaderSize, 0);
  std::vector<PakEntry> entries;
  entries.reserve(files_.size());
  for (const File& file : files_) {
    PakEntry entry;
    entry.name = file.name;
    entry.offset = out.size();
    entry.size = static_cast<std::uint32_t>(file.data.size());
    std::optional<std::vector<std::uint8_t>> packed;
    if (file.compress) packed = RawDeflate(file.data.data(), file.data.size(), 9);
    // Failed packing, or a stream no smaller than the data, falls back to plain storage; an empty
    // file therefore is never marked deflated.
    if (packed && packed->size() < file.data.size()) {
      entry.flags = kPakDeflated;
      entry.stored_size = static_cast<std::uint32_t>(packed->size());
      entry.crc = PakChecksum(packed->data(), packed->size());
      out.insert(out.end(), packed->begin(), packed->end());
    } else {
      entry.stored_size = entry.size;
      entry.crc = PakChecksum(file.data.data(), file.data.size());
      out.insert(out.end(), file.data.begin(), file.data.end());
    }
    entries.push_back(std::move(entry));
  }
  std::vector<std::uint8_t> index = EncodePakIndex(entries);
  std::vector<std::uint8_t> packed_index = RawDeflate(index.data(), index.size(), 9).value();
  PakHeader header;
  header.entry_count = static_cast<std::uint32_t>(entries.size());
  header.index_offset = out.size();
  header.index_packed_size = static_cast<std::uint32_t>(packed_index.size());
  header.index_size = static_cast<std::uint32_t>(index.size());
  header.index_crc = PakChecksum(packed_index.data(), packed_index.size());
  out.insert(out.end(), packed_index.begin(), packed_index.end());
  std::vector<std::uint8_t> head = EncodePakHeader(header);
  std::copy(head.begin(), head.end(), out.begin());
  return out;
}

bool PakWriter::Write(const std::filesystem::path& path) const {
  std::vector<std::uint8_t> bytes = Build();
  // The final `true` asks for a durable write, flushed to disk before the rename.
  return files::WriteFileAtomic(
      path, [&](files::FileSink& sink) { return sink.Write(bytes.data(), bytes.size()); }, true);
}

}  // namespace sorvane::archive

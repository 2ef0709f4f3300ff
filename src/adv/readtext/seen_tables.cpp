/*
 * Keeps two per-script tables, one holding read pages as bits and one holding the keys taken at
 * each choice, and turns them into file bytes and back. Lookups scan the entries in order, and
 * Mark and Record add an entry when a script is first met. Both Bytes methods go through
 * WriteEntries and both Parse methods through ReadEntries; these handle the entry count and the
 * names and leave the rest of an entry to a lambda. Parse fills a local entry list first, so a
 * table is handed out only when the whole list was read.
 */
#include "adv/readtext/seen_tables.h"

#include <algorithm>
#include <cctype>

#include "adv/engine/script_frame.h"
#include "core/little_endian.h"

namespace readtext {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) { sorvane::append_le<std::uint32_t>(out, v); }

// ByteReader::Name ends a name at its first zero byte, so a name must not contain one itself.
void PutName(std::vector<std::uint8_t>& out, const std::string& name) {
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
}

// Reads the file bytes front to back; every read checks what is left and a failed one stays failed.
class ByteReader {
 public:
  // The position lives in in_, while bytes_ keeps the whole span so that Name can search ahead for
  // a zero. The span owns nothing, so the bytes must outlive the reader.
  explicit ByteReader(std::span<const std::uint8_t> bytes) : in_(bytes), bytes_(bytes) {}

  bool U32(std::uint32_t* v) {
    const std::optional<std::uint32_t> read = ok_ ? in_.read<std::uint32_t>() : std::nullopt;
    if (!read) return ok_ = false;
    *v = *read;
    return true;
  }
  // A count of items of `item_size` bytes each that must all still be in the file.
  bool Count(std::uint32_t* n, std::size_t item_size) {
    // Dividing the bytes left, rather than multiplying the count, cannot overflow: with 11 bytes
    // left and 4-byte items, a count of 2 passes and 3 fails.
    return U32(n) && (*n <= in_.remaining() / item_size || (ok_ = false));
  }
  bool Name(std::string* name) {
    if (!ok_) return false;
    const auto rest = bytes_.subspan(in_.position());
    const auto zero = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (zero == rest.end()) return ok_ = false;
    name->assign(rest.begin(), zero);
    // The search ran on bytes_ and left in_ where it was, so the name and its zero are stepped
    // over here; a two-letter name takes 3 bytes.
    in_.bytes(name->size() + 1);
    return true;
  }
  bool Bytes(std::size_t n, std::vector<std::uint8_t>* out) {
    const auto part = ok_ ? in_.bytes(n) : std::nullopt;
    if (!part) return ok_ = false;
    out->assign(part->begin(), part->end());
    return true;
  }

 private:
  sorvane::le_reader in_;
  std::span<const std::uint8_t> bytes_;
  bool ok_ = true;
};

// Gives the first match, or null. The pointer goes into the vector, so adding an entry can leave
// it dangling.
template <class Entry>
Entry* FindEntry(std::vector<Entry>& entries, const std::string& script) {
  for (Entry& e : entries)
    if (SameScriptName(e.script, script)) return &e;
  return nullptr;
}

// The smallest entry: a one-byte name (its zero) and a four-byte count.
constexpr std::size_t kMinEntry = 5;

// A table file: the entry count, then each entry's name and the rest the table writes.
template <class Entry, class WriteRest>
std::vector<std::uint8_t> WriteEntries(const std::vector<Entry>& entries, WriteRest write_rest) {
  std::vector<std::uint8_t> out;
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    PutName(out, e.script);
    write_rest(out, e);
  }
  return out;
}

// The entries of a table file (none for an empty file), or nothing when a count reaches past the
// bytes, a name has no zero or the table's reader refuses the rest of an entry.
template <class Entry, class ReadRest>
std::optional<std::vector<Entry>> ReadEntries(std::span<const std::uint8_t> bytes, ReadRest read_rest) {
  std::vector<Entry> entries;
  if (bytes.empty()) return entries;
  ByteReader in(bytes);
  std::uint32_t count = 0;
  // Bounds the loop before it starts: if 12 bytes follow the count, at most 12 / 5 = 2 entries are
  // accepted. Longer entries can still run out of bytes, which the reads in the loop catch.
  if (!in.Count(&count, kMinEntry)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry e;
    if (!in.Name(&e.script) || !read_rest(in, e)) return std::nullopt;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace

std::string ScriptTableName(const std::string& path) { return ScriptFileName(path); }

bool SameScriptName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, and a plain char above 127
           // may be negative, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

ReadTextTable::Entry* ReadTextTable::Find(const std::string& script) { return FindEntry(entries_, script); }

const ReadTextTable::Entry* ReadTextTable::Find(const std::string& script) const {
  for (const Entry& e : entries_)
    if (SameScriptName(e.script, script)) return &e;
  return nullptr;
}

bool ReadTextTable::Mark(const std::string& script, int page) {
  if (page < 0 || page > kMaxPage) return false;
  // Page 19 gives byte 2 and bit 3, so the mask is 8 and the entry needs at least 3 bytes.
  const std::size_t byte = static_cast<std::size_t>(page) / 8;
  const auto bit = static_cast<std::uint8_t>(1u << (page % 8));
  Entry* e = Find(script);
  if (!e) e = &entries_.emplace_back(Entry{script, std::vector<std::uint8_t>(byte + 1, 0)});
  // Grows only, and with zero bytes, so the marks already set stay and the pages in between count
  // as unread.
  if (e->bits.size() < byte + 1) e->bits.resize(byte + 1, 0);
  const bool unread = (e->bits[byte] & bit) == 0;
  e->bits[byte] |= bit;
  return unread;
}

bool ReadTextTable::IsRead(const std::string& script, int page) const {
  const Entry* e = Find(script);
  if (!e || page < 0) return false;
  const std::size_t byte = static_cast<std::size_t>(page) / 8;
  // An entry reaches only as far as its highest marked page required, so a page past its end is
  // unread. This check also covers pages above kMaxPage.
  return byte < e->bits.size() && (e->bits[byte] & (1u << (page % 8))) != 0;
}

std::vector<std::uint8_t> ReadTextTable::Bytes() const {
  return WriteEntries(entries_, [](std::vector<std::uint8_t>& out, const Entry& e) {
    PutU32(out, static_cast<std::uint32_t>(e.bits.size()));
    out.insert(out.end(), e.bits.begin(), e.bits.end());
  });
}

std::optional<ReadTextTable> ReadTextTable::Parse(std::span<const std::uint8_t> bytes) {
  std::optional<std::vector<Entry>> entries = ReadEntries<Entry>(bytes, [](ByteReader& in, Entry& e) {
    std::uint32_t size = 0;
    // Bits past the highest kept page are not needed and not taken.
    return in.Count(&size, 1) && size <= static_cast<std::uint32_t>(kMaxPage / 8 + 1) && in.Bytes(size, &e.bits);
  });
  if (!entries) return std::nullopt;
  ReadTextTable table;
  table.entries_ = std::move(*entries);
  return table;
}

bool ChoiceTable::Record(const std::string& script, int choice, std::int32_t key) {
  if (choice < 0 || choice > kMaxChoice) return false;
  const auto c = static_cast<std::size_t>(choice);
  Entry* e = FindEntry(entries_, script);
  // The duplicate check comes before anything is added or resized, so a repeated key leaves the
  // table untouched.
  if (e && c < e->slots.size() && std::find(e->slots[c].begin(), e->slots[c].end(), key) != e->slots[c].end())
    return false;
  if (!e) e = &entries_.emplace_back(Entry{script, {}});
  // Slots are indexed by choice number: recording choice 3 in a new entry makes 4 slots, with 0 to
  // 2 empty.
  if (e->slots.size() <= c) e->slots.resize(c + 1);
  e->slots[c].push_back(key);
  return true;
}

bool ChoiceTable::Taken(const std::string& script, int choice, std::int32_t key) const {
  if (choice < 0) return false;
  for (const Entry& e : entries_) {
    if (!SameScriptName(e.script, script)) continue;
    const auto c = static_cast<std::size_t>(choice);
    return c < e.slots.size() && std::find(e.slots[c].begin(), e.slots[c].end(), key) != e.slots[c].end();
  }
  return false;
}

std::vector<std::uint8_t> ChoiceTable::Bytes() const {
  return WriteEntries(entries_, [](std::vector<std::uint8_t>& out, const Entry& e) {
    PutU32(out, static_cast<std::uint32_t>(e.slots.size()));
    for (const auto& slot : e.slots) {
      PutU32(out, static_cast<std::uint32_t>(slot.size()));
      for (std::int32_t key : slot) PutU32(out, static_cast<std::uint32_t>(key));
    }
  });
}

std::optional<ChoiceTable> ChoiceTable::Parse(std::span<const std::uint8_t> bytes) {
  std::optional<std::vector<Entry>> entries = ReadEntries<Entry>(bytes, [](ByteReader& in, Entry& e) {
    std::uint32_t slots = 0;
    // A slot takes at least the 4 bytes of its key count, which bounds the resize below by the
    // bytes left. The second test allows 65536 slots, for choices 0 to kMaxChoice.
    if (!in.Count(&slots, 4) || slots > static_cast<std::uint32_t>(kMaxChoice) + 1) return false;
    e.slots.resize(slots);
    for (auto& slot : e.slots) {
      std::uint32_t keys = 0;
      if (!in.Count(&keys, 4)) return false;
      slot.resize(keys);
      for (std::int32_t& key : slot) {
        std::uint32_t v = 0;
        // The result can be ignored because Count has just confirmed that 4 bytes for each key are
        // left.
        in.U32(&v);
        key = static_cast<std::int32_t>(v);
      }
    }
    return true;
  });
  if (!entries) return std::nullopt;
  ChoiceTable table;
  table.entries_ = std::move(*entries);
  return table;
}

}  // namespace readtext

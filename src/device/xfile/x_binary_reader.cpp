// The binary form: a run of little-endian WORD tokens, some followed by their data (names, strings,
// integers, GUIDs, integer and float lists).
#include <cstring>

#include "device/xfile/x_file_tree.h"

namespace xfile {
namespace {

enum Token : std::uint16_t {
  kName = 1,
  kString = 2,
  kInteger = 3,
  kGuid = 5,
  kIntegerList = 6,
  kFloatList = 7,
  kOpenBrace = 10,
  kCloseBrace = 11,
  kTemplate = 31,
};

// Walks the body once from p_ to end_. Each read checks Left() before it touches memory and then
// moves p_, so p_ stays at or before end_. The bytes are borrowed and must outlive the reader;
// names and strings are copied out of them.
class BinaryReader {
 public:
  BinaryReader(const std::uint8_t* bytes, std::size_t size, bool doubles)
      : p_(bytes), end_(bytes + size), doubles_(doubles) {}

  // Reads until the bytes run out, so an empty body gives an empty tree and success. Objects read
  // before a fault stay in the tree when this returns false.
  bool ReadAll(Tree* tree, std::string* error) {
    while (p_ < end_) {
      std::uint16_t t;
      if (!Token(&t, error)) return false;
      if (t == kTemplate) {
        if (!SkipTemplate(error)) return false;
        continue;
      }
      if (t != kName) return Fail(error, "expected an object at the top level");
      Object o;
      if (!ReadName(&o.type, error) || !ReadObject(&o, 1, error)) return false;
      tree->objects.push_back(std::move(o));
    }
    return true;
  }

 private:
  // Keeps the first reason given: the innermost call reports first, and the callers it returns
  // through cannot overwrite its text.
  bool Fail(std::string* error, const std::string& what) {
    if (error->empty()) *error = what;
    return false;
  }
  std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }

  bool Dword(std::uint32_t* v, std::string* error) {
    if (Left() < 4) return Fail(error, "binary data truncated");
    // Copied rather than cast, since a name of odd length can leave p_ unaligned. The bytes are
    // taken in the machine's own order, which has to be little-endian to match the format.
    std::memcpy(v, p_, 4);
    p_ += 4;
    return true;
  }
  bool Token(std::uint16_t* t, std::string* error) {
    if (Left() < 2) return Fail(error, "binary data truncated");
    std::memcpy(t, p_, 2);
    p_ += 2;
    return true;
  }
  bool Peek(std::uint16_t* t) const {
    if (Left() < 2) return false;
    std::memcpy(t, p_, 2);
    return true;
  }
  bool ReadName(std::string* out, std::string* error) {
    std::uint32_t n;
    if (!Dword(&n, error)) return false;
    if (n > Left()) return Fail(error, "name longer than the data left");
    out->assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  // Skips the data after a token that carries some.
  bool SkipPayload(std::uint16_t t, std::string* error) {
    std::uint32_t n;
    switch (t) {
      case kName:
      case kString: {
        std::string s;
        if (!ReadName(&s, error)) return false;
        // A string is followed by one more token, which a name does not have; left unread, it
        // would be taken for the next token of the body.
        if (t == kString) {
          std::uint16_t terminator;
          return Token(&terminator, error);
        }
        return true;
      }
      case kInteger:
        return Dword(&n, error);
      case kGuid:
        if (Left() < 16) return Fail(error, "binary data truncated");
        p_ += 16;
        return true;
      case kIntegerList:
      case kFloatList: {
        if (!Dword(&n, error)) return false;
        const std::size_t size = t == kFloatList && doubles_ ? 8 : 4;
        // Dividing the bytes left avoids the overflow that n * size could have. With 20 bytes
        // left, doubles allow a count of 2 and floats 5.
        if (n > Left() / size) return Fail(error, "list count larger than the data left");
        p_ += n * size;
        return true;
      }
      default:
        return true;
    }
  }

  bool SkipTemplate(std::string* error) {
    // Payloads are skipped token by token, since a name or GUID may contain bytes that look like a
    // brace token. The template ends at the brace that brings depth back to zero.
    int depth = 0;
    for (;;) {
      std::uint16_t t;
      if (!Token(&t, error) || !SkipPayload(t, error)) return Fail(error, "unterminated template");
      if (t == kOpenBrace) ++depth;
      if (t == kCloseBrace && --depth == 0) return true;
    }
  }

  // After the template name: [name] "{" [guid] body "}".
  bool ReadObject(Object* o, int depth, std::string* error) {
    // Top-level objects come in at depth 1 and each nested one adds 1, so level 65 is refused.
    // This bounds the recursion here and in code that later walks the tree.
    if (depth > kMaxDepth) return Fail(error, "objects nested deeper than " + std::to_string(kMaxDepth));
    std::uint16_t t;
    if (!Token(&t, error)) return false;
    if (t == kName) {
      if (!ReadName(&o->name, error) || !Token(&t, error)) return false;
    }
    if (t != kOpenBrace) return Fail(error, "expected \"{\" after " + o->type);
    for (;;) {
      if (!Token(&t, error)) return Fail(error, "file ends inside " + o->type);
      std::uint32_t n;
      switch (t) {
        case kCloseBrace:
          return true;
        case kGuid:
          if (!SkipPayload(t, error)) return false;
          break;
        case kInteger:
          if (!Dword(&n, error)) return false;
          // A double holds any 32-bit integer exactly, so counts and indices survive being stored
          // beside the floats.
          o->data.push_back(Item{static_cast<double>(n), -1});
          break;
        case kIntegerList: {
          if (!Dword(&n, error)) return false;
          if (n > Left() / 4) return Fail(error, "list count larger than the data left");
          for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t v;
            std::memcpy(&v, p_, 4);
            p_ += 4;
            o->data.push_back(Item{static_cast<double>(v), -1});
          }
          break;
        }
        case kFloatList: {
          if (!Dword(&n, error)) return false;
          const std::size_t size = doubles_ ? 8 : 4;
          if (n > Left() / size) return Fail(error, "list count larger than the data left");
          for (std::uint32_t i = 0; i < n; ++i) {
            double v;
            if (doubles_) {
              std::memcpy(&v, p_, 8);
            } else {
              float f;
              std::memcpy(&f, p_, 4);
              v = f;
            }
            p_ += size;
            o->data.push_back(Item{v, -1});
          }
          break;
        }
        case kString: {
          std::string s;
          std::uint16_t terminator;
          if (!ReadName(&s, error) || !Token(&terminator, error)) return false;
          // The index is taken before the push, so the first string gets 0 and the item refers to
          // the entry added next.
          o->data.push_back(Item{0.0, static_cast<int>(o->strings.size())});
          o->strings.push_back(std::move(s));
          break;
        }
        // A name inside an object is the type of a nested object, which is moved in once its own
        // closing brace has been consumed.
        case kName: {
          Object child;
          if (!ReadName(&child.type, error) || !ReadObject(&child, depth + 1, error)) return false;
          o->children.push_back(std::move(child));
          break;
        }
        // A brace with no type before it opens a reference: an optional name, then an optional
        // GUID, which is dropped, then the closing brace.
        case kOpenBrace: {
          Object ref;
          ref.reference = true;
          if (!Token(&t, error)) return false;
          if (t == kName) {
            if (!ReadName(&ref.name, error) || !Token(&t, error)) return false;
          }
          if (t == kGuid) {
            if (!SkipPayload(t, error) || !Token(&t, error)) return false;
          }
          if (t != kCloseBrace) return Fail(error, "bad reference in " + o->type);
          o->children.push_back(std::move(ref));
          break;
        }
        default:
          // Separators and type words carry nothing here.
          if (!SkipPayload(t, error)) return false;
          break;
      }
    }
  }

  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool doubles_;
};

}  // namespace

bool ReadBinaryBody(const std::uint8_t* bytes, std::size_t size, bool double_floats, Tree* tree, std::string* error) {
  // Fail writes only into an empty string, so an old message would hide the new reason.
  error->clear();
  BinaryReader reader(bytes, size, double_floats);
  return reader.ReadAll(tree, error);
}

}  // namespace xfile

// The text form: identifiers, numbers, quoted strings, GUIDs in angle brackets, braces, and the
// separators ";" and ",", with "//" and "#" comments.
#include <cctype>
#include <charconv>
#include <cstring>

#include "device/xfile/x_file_tree.h"

namespace xfile {
namespace {

// Names and strings leave their text in TextReader::word_ and numbers their value in number_; a
// GUID is passed over and its text is not kept. kEnd is returned just at a token boundary, so a
// string or GUID still open when the text runs out gives kError instead.
enum class Tok { kEnd, kName, kNumber, kString, kGuid, kOpen, kClose, kError };

class TextReader {
 public:
  TextReader(const char* text, std::size_t size) : p_(text), end_(text + size) {}

  // Objects read before a failure stay in the tree. A failing ReadObject has already written its
  // message, so its false is passed on as it is.
  bool ReadAll(Tree* tree, std::string* error) {
    for (;;) {
      const Tok t = Next();
      if (t == Tok::kEnd) return true;
      if (t == Tok::kName && word_ == "template") {
        if (!SkipTemplate()) return Fail(error, "unterminated template");
        continue;
      }
      if (t != Tok::kName) return Fail(error, "expected an object at the top level");
      Object o;
      if (!ReadObject(&o, 1, error)) return false;
      tree->objects.push_back(std::move(o));
    }
  }

 private:
  // The first message wins: an error already filled in is kept. The line number is the one the
  // scanner has reached.
  bool Fail(std::string* error, const std::string& what) {
    if (error->empty()) *error = what + " (line " + std::to_string(line_) + ")";
    return false;
  }

  void SkipSpace() {
    while (p_ < end_) {
      const char c = *p_;
      if (c == '\n') {
        ++line_, ++p_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == ';' || c == ',' || c == '\0') {
        // Separators count as blanks, so `1;2;,3` gives the same three numbers as `1 2 3`.
        ++p_;
      } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
        while (p_ < end_ && *p_ != '\n') ++p_;
      } else {
        return;
      }
    }
  }

  static bool NameChar(char c) {
    // The cast is needed because std::isalnum is undefined for negative values, which bytes from
    // 0x80 up are where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
  }

  Tok Next() {
    SkipSpace();
    if (p_ >= end_) return Tok::kEnd;
    const char c = *p_;
    if (c == '{') return ++p_, Tok::kOpen;
    if (c == '}') return ++p_, Tok::kClose;
    if (c == '"') {
      const char* start = ++p_;
      // There is no escape for a quote: the next one ends the string. Line breaks inside are
      // counted so that later messages name the right line.
      while (p_ < end_ && *p_ != '"') {
        if (*p_ == '\n') ++line_;
        ++p_;
      }
      if (p_ >= end_) return Tok::kError;
      word_.assign(start, p_);
      ++p_;
      return Tok::kString;
    }
    if (c == '<') {
      while (p_ < end_ && *p_ != '>') ++p_;
      if (p_ >= end_) return Tok::kError;
      ++p_;
      return Tok::kGuid;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      // std::from_chars takes a leading minus but no plus, so the plus is stepped over first.
      const char* start = c == '+' ? p_ + 1 : p_;
      const auto r = std::from_chars(start, end_, number_);
      // A number running straight into a name character is a name: `2ndMesh` parses 2, meets the n
      // and falls through to the name case. A minus is exempt, so `1-2` gives 1 and then -2.
      if (r.ec == std::errc() && (r.ptr >= end_ || !NameChar(*r.ptr) || *r.ptr == '-')) {
        p_ = r.ptr;
        return Tok::kNumber;
      }
    }
    if (NameChar(c)) {
      const char* start = p_;
      while (p_ < end_ && NameChar(*p_)) ++p_;
      word_.assign(start, p_);
      return Tok::kName;
    }
    return Tok::kError;
  }

  bool SkipTemplate() {
    int depth = 0;
    for (;;) {
      const Tok t = Next();
      if (t == Tok::kEnd || t == Tok::kError) return false;
      if (t == Tok::kOpen) ++depth;
      // `{ { } }` takes depth through 1, 2, 1 and 0 and ends at the second close.
      if (t == Tok::kClose && --depth == 0) return true;
    }
  }

  // After the template name (in word_): [name] "{" [guid] body "}".
  bool ReadObject(Object* o, int depth, std::string* error) {
    // Each nested object is one more recursive call, so this limit bounds the stack. Top-level
    // objects have depth 1.
    if (depth > kMaxDepth) return Fail(error, "objects nested deeper than " + std::to_string(kMaxDepth));
    // Next() reuses word_, so the type is copied before the following token is read.
    o->type = word_;
    Tok t = Next();
    if (t == Tok::kName) {
      o->name = word_;
      t = Next();
    }
    if (t != Tok::kOpen) return Fail(error, "expected \"{\" after " + o->type);
    for (;;) {
      t = Next();
      switch (t) {
        case Tok::kClose:
          return true;
        case Tok::kNumber:
          o->data.push_back(Item{number_, -1});
          break;
        case Tok::kString:
          // The index is taken before the push, so the first string gets 0; number items carry -1
          // in its place.
          o->data.push_back(Item{0.0, static_cast<int>(o->strings.size())});
          o->strings.push_back(word_);
          break;
        case Tok::kGuid:
          break;
        case Tok::kName: {
          Object child;
          if (!ReadObject(&child, depth + 1, error)) return false;
          o->children.push_back(std::move(child));
          break;
        }
        case Tok::kOpen: {
          // A reference: "{" name [guid] "}" (or a GUID alone).
          Object ref;
          ref.reference = true;
          Tok r = Next();
          if (r == Tok::kName) {
            ref.name = word_;
            r = Next();
          }
          // Name and GUID are both optional here. The reference joins the children in the order of
          // the text.
          if (r == Tok::kGuid) r = Next();
          if (r != Tok::kClose) return Fail(error, "bad reference in " + o->type);
          o->children.push_back(std::move(ref));
          break;
        }
        case Tok::kEnd:
          return Fail(error, "file ends inside " + o->type);
        case Tok::kError:
          return Fail(error, "unreadable text in " + o->type);
      }
    }
  }

  // Points into the caller's buffer, which needs no terminating NUL because reads are checked
  // against end_.
  const char* p_;
  const char* end_;
  int line_ = 1;
  std::string word_;
  double number_ = 0.0;
};

}  // namespace

bool ReadTextBody(const char* text, std::size_t size, Tree* tree, std::string* error) {
  error->clear();
  TextReader reader(text, size);
  return reader.ReadAll(tree, error);
}

}  // namespace xfile

/*
 * Turns JSON text into a tree of Value objects by recursive descent. Each parsing step takes a
 * start index and, on success, reports through `next` where its caller goes on. Errors are not
 * thrown: fail() latches the first message, and callers test failed() after a nested parse_value()
 * to unwind and delete what they had built. Newlines are counted as characters are consumed, which
 * gives the line number in the error text. The tree is allocated from the document's own memory,
 * apart from the shared true and false values.
 */
#include "live2d/json/json.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "live2d/memory/memory_param.h"
#include "live2d/memory/memory_system.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

// Containers nested deeper than this are refused, so that a hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 512;
// The longest number text read (a longer run of digits is cut there).
constexpr int kMaxNumberText = 320;

}  // namespace

Json::Json() : memory_(memory::make_fixed_param(memory::kJsonMemory)) {}

// The tree goes before the memory it lives in. A root that reports itself static, such as a bare
// `true`, may be shared with other documents and must not be deleted here.
Json::~Json() {
  if (root_ && !root_->is_static()) delete root_;
  memory::delete_fixed_param(memory_);
}

// Keeps the first message, so callers may add a more general one while unwinding without hiding
// the cause.
void Json::fail(const char* text) {
  if (error_.empty()) error_ = text;
}

Json* Json::parse(const char* bytes, int length) {
  auto* json = new Json();
  json->bytes_ = bytes;
  // A negative length counts as empty text. That fails with "illegal end of value", so the caller
  // still gets a document, with an error text as its root.
  json->length_ = length < 0 ? 0 : length;
  int next = 0;
  Value* root = json->parse_value(0, &next, 0);
  if (json->failed()) {
    // A tree can come back although an error is latched: `{:}` records the stray colon and then
    // closes its map normally.
    if (root && !root->is_static()) delete root;
    char text[64];
    std::snprintf(text, sizeof text, "Json parse error : @line %d\n", json->line_count_ + 1);
    json->root_ = new (json->memory_) String(text, json->memory_);
    UtDebug::print("%s", text);
    return json;
  }
  if (!root) {
    // Only a stray ']' ends a document without a value and without an error.
    json->error_ = "illegal ']' position";
    UtDebug::println("Json parse error : %s", json->error_.c_str());
    delete json;
    return nullptr;
  }
  json->root_ = root;
  return json;
}

// Null has two meanings here: with failed() set it is an error, without it a ']' was met. The
// bracket is not consumed, so that parse_array() can close on it.
Value* Json::parse_value(int i, int* next, int depth) {
  for (; i < length_; ++i) {
    const char c = bytes_[i];
    switch (c) {
      case '"':
        return parse_string(i + 1, next);
      case '-':
      case '.':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        return parse_number(i, next);
      case '[':
        return parse_array(i + 1, next, depth + 1);
      case '{':
        return parse_object(i + 1, next, depth + 1);
      case ']':
        *next = i;
        return nullptr;
      case 't':
        // Only the room is checked, not the letters: `tru` at the very end of the text fails
        // because i + 4 passes length_.
        if (i + 4 <= length_) {
          *next = i + 4;
          return json_statics().true_value;
        }
        fail("parse true");
        return nullptr;
      case 'f':
        if (i + 5 <= length_) {
          *next = i + 5;
          return json_statics().false_value;
        }
        fail("parse false");
        return nullptr;
      case 'n':
        if (i + 4 <= length_) {
          *next = i + 4;
          // Allocated per document, unlike true and false, yet is_static() holds for it too. The
          // tree therefore does not delete it, and it goes with the document's memory.
          return new (memory_) NullValue(memory_);
        }
        fail("parse null");
        return nullptr;
      case ',':
        fail("illegal ',' position");
        return nullptr;
      default:
        count_line(c);
        break;
    }
  }
  fail("illegal end of value");
  return nullptr;
}

// Starts after the opening quote and ends past the closing one. Bytes other than escapes are
// copied unchanged, so multi-byte characters pass through.
Value* Json::parse_string(int i, int* next) {
  std::string text;
  for (; i < length_; ++i) {
    const char c = bytes_[i];
    count_line(c);
    if (c == '"') {
      *next = i + 1;
      return new (memory_) String(LDString(text.data(), static_cast<int>(text.size()), memory_), memory_);
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++i >= length_) {
      fail("parse string/escape error");
      return nullptr;
    }
    switch (bytes_[i]) {
      case '"':
        text += '"';
        break;
      case '/':
        text += '/';
        break;
      case '\\':
        text += '\\';
        break;
      case 'b':
        text += '\b';
        break;
      case 'f':
        text += '\f';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case 'u':
        fail("parse string/unicode escape not supported");
        return nullptr;
      default:
        count_line(bytes_[i]);
        break;  // dropped with its backslash
    }
  }
  fail("parse string/illegal end");
  return nullptr;
}

Value* Json::parse_number(int i, int* next) {
  // The standard conversion over a copy that ends with a zero, so that it never reads past the
  // document's end.
  char text[kMaxNumberText + 1];
  const int count = length_ - i < kMaxNumberText ? length_ - i : kMaxNumberText;
  std::memcpy(text, bytes_ + i, static_cast<std::size_t>(count));
  text[count] = 0;
  char* end = nullptr;
  // strtod decides where the number ends: for `5,6` it stops at the comma. A lone `-` converts
  // nothing, giving 0 with `next` still on the sign, and the caller's skip_to_separator() then
  // moves past it.
  const double value = std::strtod(text, &end);
  *next = i + static_cast<int>(end - text);
  return new (memory_) Double(value, memory_);
}

// Whatever stands between a value and its separator is dropped: `[1 x 2, 3]` yields 1 and 3.
char Json::skip_to_separator(char close, int* i) {
  for (; *i < length_; ++*i) {
    const char c = bytes_[*i];
    if (c == ',' || c == close) {
      ++*i;
      return c;
    }
    count_line(c);
  }
  return 0;
}

Value* Json::parse_array(int i, int* next, int depth) {
  // The outermost container has depth 1, so 512 levels are accepted and the 513th is refused.
  if (depth > kMaxDepth) {
    fail("nested too deep");
    return nullptr;
  }
  auto* array = new (memory_) Array(memory_);
  for (;;) {
    Value* value = parse_value(i, &i, depth);
    if (failed()) {
      delete array;
      return nullptr;
    }
    // Null here means parse_value() stopped at ']', as in `[]` or after the last comma of `[1,]`.
    // Nothing is added, and the separator search below consumes the bracket.
    if (value) array->add(value);
    const char separator = skip_to_separator(']', &i);
    if (separator == ']') {
      *next = i;
      return array;
    }
    if (!separator) {
      fail("illegal end of parseObject");
      delete array;
      return nullptr;
    }
  }
}

Value* Json::parse_object(int i, int* next, int depth) {
  if (depth > kMaxDepth) {
    fail("nested too deep");
    return nullptr;
  }
  if (i >= length_) {
    fail("illegal end of parseObject");
    return nullptr;
  }
  auto* map = new (memory_) Map(memory_);
  bool after_comma = false;
  // Deletes the unfinished map along with the members it already owns. The text counts only if no
  // error was recorded earlier.
  const auto give_up = [&](const char* text) {
    fail(text);
    delete map;
    return nullptr;
  };
  for (;;) {
    // The key.
    Value* key = nullptr;
    for (; i < length_ && !key; ++i) {
      const char c = bytes_[i];
      if (c == '"') {
        key = parse_string(i + 1, &i);
        if (!key) return give_up("parse string/illegal end");
        --i;  // the loop steps past the closing quote
      } else if (c == '}') {
        *next = i + 1;
        // Reached where a key could start, which admits both `{}` and the trailing comma of
        // `{"a":1,}`.
        return map;
      } else if (c == ':') {
        // Only latches the error. Scanning goes on, and the failure takes effect at the next
        // failed() test or in parse().
        fail("illegal ':' position");
      } else {
        count_line(c);
      }
    }
    if (!key) return give_up(after_comma ? "':' not found" : "key not found");
    // The name is copied before the key value that holds its characters is deleted.
    const LDString name(static_cast<String*>(key)->text(), memory_);
    delete key;
    // The colon.
    bool colon = false;
    for (; i < length_ && !colon; ++i) {
      const char c = bytes_[i];
      if (c == ':') {
        colon = true;
      } else if (c == '}') {
        fail("illegal '}' position");
      } else {
        count_line(c);
      }
    }
    if (!colon) return give_up("':' not found");
    Value* value = parse_value(i, &i, depth);
    if (failed()) {
      // The map does not own this value yet, so it has to be deleted separately.
      if (value && !value->is_static()) delete value;
      delete map;
      return nullptr;
    }
    // The map takes ownership. The value may be null when a ']' followed the colon; Map answers
    // such a member with the shared null value.
    map->put(name, value);
    const char separator = skip_to_separator('}', &i);
    if (separator == '}') {
      *next = i;
      return map;
    }
    if (!separator) return give_up("illegal end of parseObject");
    after_comma = true;
  }
}

}  // namespace live2d

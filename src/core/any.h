// The dynamic value: a kind and either a plain value or an owned object. Kinds: 0 none, 1 bool,
// 2 int64, 3 uint64, 4 real (float), 5 text (std::string), 6 vector of values, 7 map from texts to
// values, 8 a boxed payload of any type (copying the value clones the box).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace any {

namespace detail {

template <class T = void>
class any_body_t;

// The box of a kind-8 value: knows how to copy itself and the name of the type it holds.
template <>
class any_body_t<void> {
 public:
  virtual ~any_body_t() = default;
  virtual std::unique_ptr<any_body_t> clone() const = 0;
  virtual const std::type_info& type() const noexcept = 0;
  virtual const char* type_name() const noexcept { return type().name(); }
};

template <class T>
class any_body_t : public any_body_t<void> {
 public:
  explicit any_body_t(T value) : value(std::move(value)) {}
  std::unique_ptr<any_body_t<void>> clone() const override { return std::make_unique<any_body_t>(value); }
  const std::type_info& type() const noexcept override { return typeid(T); }

  T value;
};

}  // namespace detail

class CAny {
 public:
  enum kind_t : int {
    KIND_NONE = 0,
    KIND_BOOL = 1,
    KIND_INT64 = 2,
    KIND_UINT64 = 3,
    KIND_REAL = 4,
    KIND_STRING = 5,
    KIND_VECTOR = 6,
    KIND_MAP = 7,
    KIND_BODY = 8,
  };
  using vector_t = std::vector<CAny>;
  using map_t = std::map<std::string, CAny>;
  using body_t = detail::any_body_t<void>;

  CAny() noexcept = default;
  CAny(bool value) noexcept : kind_(KIND_BOOL) { value_.b = value; }
  CAny(std::int64_t value) noexcept : kind_(KIND_INT64) { value_.i = value; }
  CAny(std::uint64_t value) noexcept : kind_(KIND_UINT64) { value_.u = value; }
  CAny(long long value) noexcept : CAny(static_cast<std::int64_t>(value)) {}
  CAny(unsigned long long value) noexcept : CAny(static_cast<std::uint64_t>(value)) {}
  CAny(int value) noexcept : CAny(static_cast<std::int64_t>(value)) {}
  CAny(unsigned value) noexcept : CAny(static_cast<std::uint64_t>(value)) {}
  CAny(float value) noexcept : kind_(KIND_REAL) { value_.f = value; }
  // A double is either narrowed to kind 4 or boxed (kind 8): the caller says which.
  CAny(double value) = delete;
  CAny(const char* text) : CAny(std::string(text ? text : "")) {}
  CAny(std::string text);
  CAny(vector_t values);
  CAny(map_t members);
  CAny(std::unique_ptr<body_t> body) noexcept;

  // A kind-8 value boxing `value`.
  template <class T>
  static CAny box(T value) {
    return CAny(std::unique_ptr<body_t>(std::make_unique<detail::any_body_t<T>>(std::move(value))));
  }

  CAny(const CAny& other);
  CAny(CAny&& other) noexcept;
  CAny& operator=(const CAny& other);
  CAny& operator=(CAny&& other) noexcept;
  ~CAny() { clear(); }

  int kind() const noexcept { return kind_; }
  bool is_empty() const noexcept { return kind_ == KIND_NONE; }
  // Frees what the value owns and makes it kind 0.
  void clear() noexcept;

  // The held value of a kind; null when the value has another kind.
  const bool* get_bool() const noexcept { return kind_ == KIND_BOOL ? &value_.b : nullptr; }
  const std::int64_t* get_int64() const noexcept { return kind_ == KIND_INT64 ? &value_.i : nullptr; }
  const std::uint64_t* get_uint64() const noexcept { return kind_ == KIND_UINT64 ? &value_.u : nullptr; }
  const float* get_real() const noexcept { return kind_ == KIND_REAL ? &value_.f : nullptr; }
  const std::string* get_string() const noexcept { return kind_ == KIND_STRING ? value_.s : nullptr; }
  std::string* get_string() noexcept { return kind_ == KIND_STRING ? value_.s : nullptr; }
  const vector_t* get_vector() const noexcept { return kind_ == KIND_VECTOR ? value_.v : nullptr; }
  vector_t* get_vector() noexcept { return kind_ == KIND_VECTOR ? value_.v : nullptr; }
  const map_t* get_map() const noexcept { return kind_ == KIND_MAP ? value_.m : nullptr; }
  map_t* get_map() noexcept { return kind_ == KIND_MAP ? value_.m : nullptr; }
  const body_t* get_body() const noexcept { return kind_ == KIND_BODY ? value_.body : nullptr; }
  body_t* get_body() noexcept { return kind_ == KIND_BODY ? value_.body : nullptr; }
  // The payload of a box of type T; null for other kinds or types.
  template <class T>
  const T* get_boxed() const noexcept {
    const auto* body = dynamic_cast<const detail::any_body_t<T>*>(get_body());
    return body ? &body->value : nullptr;
  }

  // The member of a map value, or a shared empty value when the key is absent or this is no map.
  const CAny& member(const std::string& key) const;

  // Conversions. Each gives a value of the target kind from the kinds it accepts and returns the
  // value unchanged otherwise. Number texts are texts that read whole as a number.
  // Kind 4 from bool, integers, reals, number texts and boxed doubles.
  static CAny to_float(const CAny& value);
  // Kind 1: integers when non-zero, reals, boxed doubles and number texts when at least 0.5.
  static CAny to_bool(const CAny& value);
  // Kind 2 from bool, integers, reals (truncated toward zero, NaN as 0, held within the int64 range),
  // boxed doubles and number texts.
  static CAny to_int64(const CAny& value);
  // A boxed double (kind 8) from bool (1.0 or 0.0), integers, reals, boxed doubles and number texts.
  static CAny to_double(const CAny& value);

  friend std::ostream& operator<<(std::ostream& os, const CAny& value);

 private:
  // The plain value, or the owned object of kinds 5 to 8.
  union value_t {
    bool b;
    std::int64_t i;
    std::uint64_t u;
    float f;
    std::string* s;
    vector_t* v;
    map_t* m;
    body_t* body;
  };

  int kind_ = KIND_NONE;
  value_t value_{};
};

}  // namespace any

/*
 * Fetches texts from groups 0, 1 and 3 of the battle text table and fills the ones used as
 * formats. text_id_format is the whole path: it looks the text up, fills it through checked_format
 * and wraps the result as refcounted text. A mismatch is not an error for the caller, which still
 * gets a string it can show.
 */
#include "camp/text_formats.h"

#include <set>

#include "battle/text/bt_text.h"
#include "core/log.h"

namespace sorvane::camp {

const basic_string_t<char>& text_id(int id) { return battle::bt_text(0, id); }

const basic_string_t<char>& text_id_at(int id, int index) { return battle::bt_text_at(0, id, index); }

int text_id_count(int id) { return battle::bt_text_count_in(0, id); }

const basic_string_t<char>& name_of(int id) { return battle::bt_text(1, id); }

const basic_string_t<char>& battle_name_at(int id, int index) { return battle::bt_text_at(1, id, index); }

const basic_string_t<char>& group3_name(int element) { return battle::bt_text(3, element); }

std::string checked_format(std::string_view format, std::initializer_list<format_arg_t> args) {
  if (std::optional<std::string> filled = format_checked(format, args)) return *std::move(filled);
  // Told once per text: a panel may write the same row many times.
  static std::set<std::string, std::less<>> told;
  // The transparent std::less<> lets the view be searched for without building a string first.
  if (told.find(format) == told.end()) {
    told.emplace(format);
    // A view need not end in a null character, so its length is passed along.
    ErrorPrintf("camp: the text \"%.*s\" does not fit its %zu values; shown as written\n",
                static_cast<int>(format.size()), format.data(), args.size());
  }
  return std::string(format);
}

basic_string_t<char> text_id_format(int id, std::initializer_list<format_arg_t> args) {
  return basic_string_t<char>::create(checked_format(text_id(id).view(), args));
}

}  // namespace sorvane::camp

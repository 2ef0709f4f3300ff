#include "data/record_layouts.h"

#include <sstream>

namespace sorvane::data {

std::size_t field_width(field_type type) {
  switch (type) {
    case field_type::i8:
    case field_type::u8:
    case field_type::text:
      return 1;
    case field_type::i16:
    case field_type::u16:
      return 2;
    case field_type::i32:
    case field_type::u32:
    case field_type::f32:
      return 4;
    case field_type::f64:
      return 8;
  }
  return 0;
}

std::string_view field_type_name(field_type type) {
  switch (type) {
    case field_type::i8:
      return "int8";
    case field_type::u8:
      return "uint8";
    case field_type::i16:
      return "int16";
    case field_type::u16:
      return "uint16";
    case field_type::i32:
      return "int32";
    case field_type::u32:
      return "uint32";
    case field_type::f32:
      return "float32";
    case field_type::f64:
      return "float64";
    case field_type::text:
      return "char";
  }
  return "?";
}

const layout_def_t* find_layout(std::string_view table) {
  if (table.starts_with("btDropped")) table = "btDropped";
  for (const layout_def_t& layout : record_layouts)
    if (layout.table == table) return &layout;
  return nullptr;
}

const field_def_t* find_field(const layout_def_t& layout, std::string_view name) {
  for (const field_def_t& f : layout.fields)
    if (f.name == name) return &f;
  return nullptr;
}

std::string render_layouts_markdown() {
  std::ostringstream out;
  out << "# Record layouts\n\n"
         "Generated from src/data/record_layouts.h (`vdlc --layouts`); do not edit by hand.\n"
         "Every table is an FLD1 file `data\\<table>.dat`; fields are little-endian, offsets in bytes.\n"
         "A field with a count holds that many elements, each `stride` bytes after the one before;\n"
         "the table compiler names element i as `name[i]`.\n";
  for (const layout_def_t& layout : record_layouts) {
    out << "\n## " << layout.table << " (`" << layout.record_type << "`, " << layout.size << " bytes)\n\n";
    if (!layout.note.empty()) out << layout.note << "\n\n";
    out << "| Offset | Type | Name | Meaning |\n|---|---|---|---|\n";
    for (const field_def_t& f : layout.fields) {
      out << "| " << f.offset << " | " << field_type_name(f.type);
      if (f.count > 1) out << " ×" << f.count << " (stride " << f.stride << ")";
      out << " | `" << f.name << "` | " << f.meaning << " |\n";
    }
  }
  return out.str();
}

}  // namespace sorvane::data

// menu2::CMenu2Item: one cell of a grid menu (caption, help, colours, flags, the owner's value)
// with a revision that every change raises, so that drawers can tell a changed item; and
// menu2::GridT, a cell address {column, row}.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/any.h"
#include "menu2/font/item_text.h"
#include "platform/win_types.h"

namespace menu2 {

template <class X, class Y>
struct GridT {
  X column;
  Y row;
  bool operator==(const GridT& o) const { return column == o.column && row == o.row; }
  bool operator!=(const GridT& o) const { return !(*this == o); }
};
using Cell = GridT<int, int>;

// Item flags the grid menu reads.
constexpr int kItemDimmed = 0x2;
constexpr int kItemUnselectable = 0x8;
constexpr int kItemDecideNoCell = 0x10;
constexpr int kItemCancelNoCell = 0x20;
constexpr int kItemNotOver = 0x100;
constexpr int kItemNoRepeatDecide = 0x200;

// The process-wide default colours of new items.
extern D3DCOLOR DefaultItemColor, DefaultItemSelectedColor, DefaultItemDimColor;

// The same alpha with each of red, green and blue halved.
D3DCOLOR HalfBright(D3DCOLOR argb);

class CMenu2Item {
 public:
  CMenu2Item() : CMenu2Item(0, std::string(), any::CAny()) {}
  CMenu2Item(int flags, std::string caption, any::CAny value);
  CMenu2Item(int flags, std::string caption, D3DCOLOR colour, any::CAny value);
  CMenu2Item(const CMenu2Item& other);
  // A new item that takes the other's contents and its laid-out caption; the other is left with an
  // empty value and no layout, and its revision is raised. The new item starts at revision 1.
  CMenu2Item(CMenu2Item&& other) noexcept;
  CMenu2Item& operator=(const CMenu2Item& other);
  CMenu2Item& operator=(CMenu2Item&& other) noexcept;

  void SetColor(D3DCOLOR argb);
  void SetMarkedColor();
  void Touch();  // raises the revision (skipping 0)
  // The number the value holds when it has an integer kind (2 or 3, read as signed); null otherwise.
  const std::int64_t* ValuePointer() const;
  // Stores a number in the value: a value of integer kind (2 or 3) keeps its kind and takes it; any
  // other value becomes kind 3.
  void SetIndexValue(std::int64_t n);
  // The item's id: the number its value holds, 0 when it holds none.
  int Id() const;

  std::string caption;
  std::string help;
  D3DCOLOR colour;
  D3DCOLOR selectedColour;
  D3DCOLOR dimColour;
  int userValue = 0;
  int flags;
  any::CAny value;
  unsigned revision = 1;
  std::unique_ptr<item_text_cache_t> drawCache;

 private:
  void SetColors(D3DCOLOR c, D3DCOLOR s, D3DCOLOR d);
};

}  // namespace menu2

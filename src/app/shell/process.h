// Processes are the scenes of the game: each has an update, a draw and a window-message operation
// and two flags. Constructing one pushes it on the global process stack (bottom first, last = top);
// destroying it removes it. The creator's first reference is the stack's until it is released.
// A process whose only references left are holds has left the stack: it stays alive for its
// holders but is no longer found there, so a second release meant for the top process reaches
// the one below it, as it would if the process had been destroyed at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CProcess {
 public:
  explicit CProcess(const char* name);
  virtual ~CProcess();
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;

  virtual int Update(double dt);
  virtual int Draw();
  // 1 = not handled.
  virtual int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual void Terminate();

  void AddRef() { ++ref_count_; }
  // Drops one reference; the last one destroys the process, and when only holds are left the
  // process leaves the stack. Returns the references left.
  int Release();
  int ref_count() const { return ref_count_; }

  const std::string& name() const { return name_; }
  // A number no other process of this run shares, to tell processes apart after one is destroyed.
  std::uint64_t serial() const { return serial_; }

  BYTE update_enabled = 1;
  BYTE draw_enabled = 1;

 private:
  friend class process_hold_t;

  std::string name_;
  int ref_count_ = 1;
  int holds_ = 0;
  std::uint64_t serial_;
};

// Holds one reference for its lifetime: a process that releases itself during a call made under a
// hold is destroyed only when the hold ends, and nothing touches it afterwards.
class process_hold_t {
 public:
  explicit process_hold_t(CProcess* p) : p_(p) {
    if (p_) {
      p_->AddRef();
      ++p_->holds_;
    }
  }
  ~process_hold_t() {
    if (p_) {
      --p_->holds_;
      p_->Release();
    }
  }
  process_hold_t(const process_hold_t&) = delete;
  process_hold_t& operator=(const process_hold_t&) = delete;

 private:
  CProcess* p_;
};

// The stack, bottom first.
const std::vector<CProcess*>& ProcessStack();
// Topmost process of that exact name, or null.
CProcess* FindProcess(const char* name);
// Depth 0 = top; null past the bottom.
CProcess* GetProcessAt(int depth);
CProcess* GetTopProcess();
// True when the top process's name equals name exactly; false on an empty stack.
bool IsTopProcess(const char* name);
// Moves the topmost process of that name to the top, keeping the order of the others.
CProcess* BringProcessToTop(const char* name);
// Moves that process to the top; null when it is not on the stack (nothing changes).
CProcess* BringProcessObjectToTop(CProcess* process);

/*
 * Keeps the processes in one global vector, last on top, and searches and reorders it. The vector
 * does not own its entries: lifetime follows the reference count, and a process leaves through its
 * destructor or earlier, in Release.
 */
#include "app/shell/process.h"

#include <algorithm>

namespace {
std::vector<CProcess*>& stack() {
  static std::vector<CProcess*> s;
  return s;
}
std::uint64_t next_serial = 1;
}  // namespace

CProcess::CProcess(const char* name) : name_(name ? name : ""), serial_(next_serial++) { stack().push_back(this); }

namespace {
void leave_stack(const CProcess* p) {
  auto& s = stack();
  auto it = std::find(s.begin(), s.end(), p);
  // Not finding it is normal: a process that left while held comes here again from its destructor.
  if (it != s.end()) s.erase(it);
}
}  // namespace

CProcess::~CProcess() { leave_stack(this); }

int CProcess::Update(double) { return 0; }
int CProcess::Draw() { return 0; }
int CProcess::WindowMessage(HWND, UINT, WPARAM, LPARAM) { return 1; }
void CProcess::Terminate() {}

int CProcess::Release() {
  // With the creator's reference and one hold the count is 2; a release leaves 1, equal to holds_,
  // so the process leaves the stack but lives on.
  int left = --ref_count_;
  if (left == 0)
    delete this;
  else if (left == holds_)
    leave_stack(this);
  return left;
}

const std::vector<CProcess*>& ProcessStack() { return stack(); }

CProcess* FindProcess(const char* name) {
  if (!name) return nullptr;
  auto& s = stack();
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if ((*it)->name() == name) return *it;
  return nullptr;
}

CProcess* GetProcessAt(int depth) {
  auto& s = stack();
  if (depth < 0 || static_cast<std::size_t>(depth) >= s.size()) return nullptr;
  return s[s.size() - 1 - static_cast<std::size_t>(depth)];
}

CProcess* GetTopProcess() { return GetProcessAt(0); }

bool IsTopProcess(const char* name) {
  CProcess* top = GetTopProcess();
  return top && name && top->name() == name;
}

CProcess* BringProcessObjectToTop(CProcess* process) {
  auto& s = stack();
  auto it = std::find(s.begin(), s.end(), process);
  if (it == s.end()) return nullptr;
  // Moving B up in [A, B, C] gives [A, C, B].
  std::rotate(it, it + 1, s.end());
  return process;
}

CProcess* BringProcessToTop(const char* name) {
  CProcess* p = FindProcess(name);
  return p ? BringProcessObjectToTop(p) : nullptr;
}

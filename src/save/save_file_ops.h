// The file operations of the save folder: copying a file over another and deleting one, each
// whole or not at all. Results follow the system's error numbers: 0 success, 3 an empty path,
// else the error (ENOENT = 2 for a missing file), -1 when the system gave none.
//
// There is no sharing-violation retry here: a file another program holds open can still be
// replaced or removed on this system, so every error is final at once.
#pragma once

#include <functional>
#include <string>

// Copies `source` over `target` through a work file that is flushed and renamed over the target.
int CopyFileRetrying(const std::string& target, const std::string& source);
// Deletes the file; a missing file (or folder) counts as success.
int DeleteFileRetrying(const std::string& path);
// The target becomes a copy of the source, or is removed when the source does not exist. False for
// empty paths and other failures.
bool MirrorFile(const std::string& target, const std::string& source);
// Renames `source` over `target` and flushes the folder; 0 or the error number.
int MoveFileReplacing(const std::string& target, const std::string& source);

// Tests only: a fault to inject. Called with the operation ("copy", "delete", "move", "write") and
// the target path before the operation; a non-zero answer is returned as that operation's error.
using save_file_fault_t = std::function<int(const char* operation, const std::string& target)>;
void SetSaveFileFault(save_file_fault_t fault);
// The injected fault for an operation (0 when none).
int InjectedSaveFileFault(const char* operation, const std::string& target);

#pragma once
// A folder held by one running copy of the game: an exclusive flock on a lock
// file in it. The system lets go of it when the copy ends, however it ends.
// Within one process the same folder may be held more than once (a count).
#include <string>

class FolderLock {
 public:
  enum class Result { Held, Busy, Failed };
  static constexpr const char* kFileName = "LanternDusk.lock";

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Busy when another process holds the folder; Failed (with the error
  // number) when the lock file cannot be made or locked at all.
  Result Acquire(const std::string& folder);
  void Release();
  int GetError() const { return error_; }

  // Whether this process holds the folder now.
  static bool IsHeldHere(const std::string& folder);

 private:
  std::string folder_;
  int error_ = 0;
};

#pragma once
// Things in place of a data file that are no regular file, or no file its
// reader could want: a FIFO, a folder, a huge sparse file. A reader that opens
// a FIFO waiting for a writer would hang its test for ever; ReturnsUnblocked
// gives such a reader the writer it waits for, so the test ends and fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ld_test {

enum class SpecialFile { Fifo, Folder, Oversized };

inline const char* SpecialFileName(SpecialFile kind) {
  switch (kind) {
    case SpecialFile::Fifo: return "fifo";
    case SpecialFile::Folder: return "folder";
    case SpecialFile::Oversized: return "oversized";
  }
  return "?";
}

// Replaces whatever is at the path. An oversized file is sparse: its size
// costs no disk and no time to make.
inline bool MakeSpecialFile(const std::filesystem::path& path, SpecialFile kind, uint64_t size = 0) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  std::filesystem::create_directories(path.parent_path(), ec);
  switch (kind) {
    case SpecialFile::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case SpecialFile::Folder: return std::filesystem::create_directories(path / "inside", ec);
    case SpecialFile::Oversized: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0) return false;
      const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
      ::close(fd);
      return ok;
    }
  }
  return false;
}

// Runs the reader. Should it still be running after a generous while with the
// FIFO open for reading (blocked in the open, waiting for a writer), a writer
// opens and closes the FIFO, which lets it go on. True when the reader
// returned by itself, without that help.
inline bool ReturnsUnblocked(const std::filesystem::path& fifo, const std::function<void()>& reader) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool helped = false;
  std::thread watch([&] {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished) {
      if (done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) break;
      // Succeeds only while someone holds the FIFO open for reading.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        helped = true;
        ::close(fd);
      }
    }
  });
  reader();
  {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  done.notify_all();
  watch.join();
  return !helped;
}

// A bound on a step that must not hang: unless disarmed (by going out of
// scope) within the time, onTimeout runs once on a thread of its own. It may
// free what hangs (open the other end of a FIFO) or end the process, so that
// a test that would wait for ever fails instead.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds bound, std::function<void()> onTimeout)
      : thread_([this, bound, onTimeout = std::move(onTimeout)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (done_.wait_for(lock, bound, [this] { return disarmed_; })) return;
          fired_ = true;
          lock.unlock();
          onTimeout();
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      disarmed_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  bool Fired() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool disarmed_ = false;
  bool fired_ = false;
  std::thread thread_;
};

// Runs the writer. Should it still be running after the bound, waiting
// in the open for a reader of the FIFO, a reader opens it and takes whatever
// is written until the writer returns, which lets it go on. True when the
// writer returned by itself, without that help.
inline bool WritesUnblocked(const std::filesystem::path& fifo, const std::function<void()>& writer,
                            std::chrono::seconds bound = std::chrono::seconds(20)) {
  std::atomic<bool> finished{false};
  bool fired = false;
  {
    Watchdog watchdog(bound, [&] {
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      char sink[4096];
      while (fd >= 0 && !finished) {
        if (::read(fd, sink, sizeof sink) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (fd >= 0) ::close(fd);
    });
    writer();
    fired = watchdog.Fired();
    finished = true;
  }
  return !fired;
}

}  // namespace ld_test

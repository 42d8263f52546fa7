#pragma once
// Queue and history of commands. The window manager runs the queue once per frame;
// while a dialog animates in or out the invoker holds back every command below a
// priority threshold (the command lock).
#include <cstdint>

#include "app/OVArrayEx.h"
#include "gui/GCommand.h"

class OLogFile;

class GCommandInvoker {
 public:
  GCommandInvoker() = default;
  GCommandInvoker(const GCommandInvoker&) = delete;
  GCommandInvoker& operator=(const GCommandInvoker&) = delete;
  // Deletes every command still in the history and the queue.
  virtual ~GCommandInvoker();

  // Number of executed commands kept; a limit below 1 is ignored. Returns n.
  virtual int SetHistoryLimit(int n);
  // Orders the queue by priority, lowest first (not stable).
  virtual void SortByPriority();
  // Appends c to the queue and takes ownership; null is ignored.
  virtual void AddCommand(GCommand* c);
  // Puts c after every queued command of lower or equal priority.
  virtual void InsertByPriority(GCommand* c);
  // Runs up to n queued commands (n < 0: all queued when the call begins).
  virtual void Execute(int n);
  // Undoes and deletes the newest n commands of the history.
  virtual void Undo(int n);
  // Lists history and queue into the log.
  virtual void Dump(OLogFile* log);
  // Lock on: commands below t wait in the queue. Returns t.
  virtual int SetPriorityThreshold(int t);
  // Lock off; the threshold keeps its value.
  virtual void ClearPriorityThreshold();
  virtual int HasPriorityThreshold() const;

  int GetHistoryLimit() const { return historyLimit_; }
  int GetPriorityThreshold() const { return threshold_; }
  uint32_t GetQueueCount() const { return queue_.GetCount(); }
  uint32_t GetHistoryCount() const { return history_.GetCount(); }
  // The queued command at i (queue order), or null.
  GCommand* GetQueued(uint32_t i) const { return i < queue_.GetCount() ? queue_[i] : nullptr; }
  // The history command at i (oldest first), or null.
  GCommand* GetHistory(uint32_t i) const { return i < history_.GetCount() ? history_[i] : nullptr; }

 private:
  void QuickSort(int lo, int hi);

  int32_t historyLimit_ = 1;
  OVArrayEx<GCommand*> queue_;
  OVArrayEx<GCommand*> history_;
  int32_t threshold_ = -1;
  int32_t filter_ = 0;
};

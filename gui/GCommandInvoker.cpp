#include "gui/GCommandInvoker.h"

#include <utility>
#include <vector>

#include "app/OLogFile.h"

GCommandInvoker::~GCommandInvoker() {
  for (uint32_t i = 0; i < history_.GetCount(); ++i) delete history_[i];
  for (uint32_t i = 0; i < queue_.GetCount(); ++i) delete queue_[i];
  history_.Free();
  queue_.Free();
}

int GCommandInvoker::SetHistoryLimit(int n) {
  if (n > 0) historyLimit_ = n;
  return n;
}

void GCommandInvoker::QuickSort(int lo, int hi) {
  // Recurse into the smaller part only, so a long run of equal priorities
  // cannot exhaust the stack.
  while (lo < hi) {
    const int32_t pivot = queue_[static_cast<uint32_t>(hi)]->GetPriority();
    int store = lo;
    for (int i = lo; i < hi; ++i) {
      if (queue_[static_cast<uint32_t>(i)]->GetPriority() < pivot) {
        std::swap(queue_[static_cast<uint32_t>(i)], queue_[static_cast<uint32_t>(store)]);
        ++store;
      }
    }
    std::swap(queue_[static_cast<uint32_t>(store)], queue_[static_cast<uint32_t>(hi)]);
    if (store - lo < hi - store) {
      QuickSort(lo, store - 1);
      lo = store + 1;
    } else {
      QuickSort(store + 1, hi);
      hi = store - 1;
    }
  }
}

void GCommandInvoker::SortByPriority() {
  if (queue_.GetCount() < 2) return;
  QuickSort(0, static_cast<int>(queue_.GetCount()) - 1);
}

void GCommandInvoker::AddCommand(GCommand* c) {
  if (!c) return;
  // The invoker owns c from here on: one that finds no room is dropped, not leaked.
  if (!queue_.Add(c)) delete c;
}

void GCommandInvoker::InsertByPriority(GCommand* c) {
  if (!c) return;
  const int32_t p = c->GetPriority();
  uint32_t at = queue_.GetCount();
  for (uint32_t i = 0; i < queue_.GetCount(); ++i) {
    if (queue_[i]->GetPriority() > p) {
      at = i;
      break;
    }
  }
  if (!queue_.Insert(at, c)) delete c;
}

void GCommandInvoker::Execute(int n) {
  const uint32_t queued = queue_.GetCount();
  uint32_t k = n < 0 ? queued : static_cast<uint32_t>(n);
  if (k > queued) k = queued;

  std::vector<uint32_t> ran;
  for (uint32_t i = 0; i < k; ++i) {
    // Commands may queue further commands (the array can move), so look the
    // entry up afresh, and read the lock afresh: a command may take or drop it.
    GCommand* c = queue_[i];
    if (filter_ && c->GetPriority() < threshold_) continue;
    c->Execute();
    ran.push_back(i);
    if (!history_.Add(c)) {
      // No room to keep it: it has run, so it only has to go.
      delete c;
    }
  }
  for (auto it = ran.rbegin(); it != ran.rend(); ++it) queue_.Remove(*it, 1);

  const uint32_t limit = static_cast<uint32_t>(historyLimit_);
  if (history_.GetCount() > limit) {
    const uint32_t drop = history_.GetCount() - limit;
    for (uint32_t i = 0; i < drop; ++i) delete history_[i];
    history_.Remove(0, drop);
  }
}

void GCommandInvoker::Undo(int n) {
  if (n <= 0) return;
  uint32_t m = static_cast<uint32_t>(n);
  const uint32_t count = history_.GetCount();
  if (m > count) m = count;
  if (m == 0) return;
  for (uint32_t i = 0; i < m; ++i) history_[count - 1 - i]->Undo();
  for (uint32_t i = 0; i < m; ++i) delete history_[count - 1 - i];
  history_.Remove(count - m, m);
}

void GCommandInvoker::Dump(OLogFile* log) {
  if (!log) return;
  log->Print("History: \n");
  for (uint32_t i = 0; i < history_.GetCount(); ++i) {
    log->Print("\t%s", history_[i]->GetParamText().GetText());
  }
  log->Print("Command queue: \n");
  for (uint32_t i = 0; i < queue_.GetCount(); ++i) {
    log->Print("\t%s", queue_[i]->GetParamText().GetText());
  }
}

int GCommandInvoker::SetPriorityThreshold(int t) {
  filter_ = 1;
  threshold_ = t;
  return t;
}

void GCommandInvoker::ClearPriorityThreshold() { filter_ = 0; }

int GCommandInvoker::HasPriorityThreshold() const { return filter_; }

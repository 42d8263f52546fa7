/*
 * Tests GCommandInvoker, which queues commands, runs them in Execute passes and keeps a bounded
 * history of executed commands for Undo. A priority threshold can hold back lower-priority
 * commands. JournalCommand writes its runs, undos and deletions into one shared vector, so a test
 * can check the exact order in which the invoker runs and deletes commands. The fixture reads the
 * queue and history back as names through GetParamText, which returns the text set by
 * SetCommandText. Commands are handed over as raw pointers and deleted by the invoker when they
 * leave the history or when the invoker is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/OLogFile.h"
#include "gui/GCommandInvoker.h"

namespace {

// A command that records its runs, undos and deletion in a shared journal.
class JournalCommand : public GInterfaceCommand {
 public:
  JournalCommand(std::vector<std::string>* journal, const char* name, int32_t priority = 0,
                 std::function<void()> action = {})
      : journal_(journal), name_(name), priority_(priority), action_(std::move(action)) {
    // Stores the name as the command text so the queue and history can be read back by name.
    SetCommandText(name);
  }
  ~JournalCommand() override { journal_->push_back("~" + name_); }
  int Execute() override {
    journal_->push_back(name_);
    // The optional action runs inside Execute, so a test can lock, unlock or post to the invoker
    // in the middle of a pass.
    if (action_) action_();
    return 1;
  }
  int Undo() override {
    journal_->push_back("undo " + name_);
    return 1;
  }
  int32_t GetPriority() const override { return priority_; }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
  int32_t priority_;
  std::function<void()> action_;
};

class InvokerTest : public ::testing::Test {
 protected:
  GCommand* Make(const char* name, int32_t priority = 0, std::function<void()> action = {}) {
    return new JournalCommand(&journal, name, priority, std::move(action));
  }
  std::vector<std::string> Queue() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < invoker.GetQueueCount(); ++i) {
      names.emplace_back(invoker.GetQueued(i)->GetParamText().GetText());
    }
    return names;
  }
  std::vector<std::string> History() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < invoker.GetHistoryCount(); ++i) {
      names.emplace_back(invoker.GetHistory(i)->GetParamText().GetText());
    }
    return names;
  }

  std::vector<std::string> journal;
  GCommandInvoker invoker;
};

using Names = std::vector<std::string>;

TEST_F(InvokerTest, StartsUnlockedWithHistoryOfOne) {
  // Defaults are a history of one and threshold -1 with no lock. SetHistoryLimit echoes its
  // argument but ignores values below 1, and a null command is not queued.
  EXPECT_EQ(invoker.GetHistoryLimit(), 1);
  EXPECT_EQ(invoker.GetPriorityThreshold(), -1);
  EXPECT_EQ(invoker.HasPriorityThreshold(), 0);
  EXPECT_EQ(invoker.SetHistoryLimit(0), 0);
  EXPECT_EQ(invoker.SetHistoryLimit(-3), -3);
  EXPECT_EQ(invoker.GetHistoryLimit(), 1);
  invoker.AddCommand(nullptr);
  EXPECT_EQ(invoker.GetQueueCount(), 0u);
}

TEST_F(InvokerTest, ExecuteCountsAndHistoryTrimming) {
  invoker.AddCommand(Make("A"));
  invoker.AddCommand(Make("B"));
  invoker.AddCommand(Make("C"));
  // Execute(n) runs at most n queued commands in order: 0 runs none, -1 runs all, and 5 with one
  // left runs just C. With a history of one, each new run deletes the previous entry, so B's run
  // is followed by ~A.
  invoker.Execute(0);
  EXPECT_EQ(Queue(), (Names{"A", "B", "C"}));
  invoker.Execute(1);
  invoker.Execute(1);
  EXPECT_EQ(History(), Names{"B"});
  EXPECT_EQ(journal, (Names{"A", "B", "~A"}));
  invoker.Execute(5);
  EXPECT_EQ(History(), Names{"C"});
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(journal, (Names{"A", "B", "~A", "C", "~B"}));
}

TEST_F(InvokerTest, LockLetsOnlyHighPriorityThrough) {
  invoker.SetHistoryLimit(10);
  // With the threshold at 1024, only B (priority 1024) runs; A and C stay queued in order.
  // Clearing removes the lock but keeps the stored 1024.
  EXPECT_EQ(invoker.SetPriorityThreshold(1024), 1024);
  invoker.AddCommand(Make("A"));
  invoker.AddCommand(Make("B", 1024));
  invoker.AddCommand(Make("C"));
  invoker.Execute(-1);
  EXPECT_EQ(Queue(), (Names{"A", "C"}));
  EXPECT_EQ(History(), Names{"B"});
  invoker.ClearPriorityThreshold();
  EXPECT_EQ(invoker.GetPriorityThreshold(), 1024);
  invoker.Execute(-1);
  EXPECT_EQ(History(), (Names{"B", "A", "C"}));
}

TEST_F(InvokerTest, CommandTakingTheLockHoldsBackTheRestOfThePass) {
  invoker.SetHistoryLimit(10);
  // "show" takes the lock mid-pass, so the rest of that pass skips A and B but still runs "close"
  // at priority 1024.
  invoker.AddCommand(Make("show", 0, [this] { invoker.SetPriorityThreshold(1024); }));
  invoker.AddCommand(Make("A"));
  invoker.AddCommand(Make("close", 1024));
  invoker.AddCommand(Make("B"));
  invoker.Execute(-1);
  EXPECT_EQ(History(), (Names{"show", "close"}));
  EXPECT_EQ(Queue(), (Names{"A", "B"}));
  invoker.ClearPriorityThreshold();
  invoker.Execute(-1);
  EXPECT_EQ(History(), (Names{"show", "close", "A", "B"}));
}

TEST_F(InvokerTest, CommandReleasingTheLockFreesOnlyTheCommandsBehindIt) {
  invoker.SetHistoryLimit(10);
  invoker.SetPriorityThreshold(1024);
  invoker.AddCommand(Make("A"));
  // A was already skipped before "unlock" ran, so it waits for the next pass, while B behind it
  // runs in the same pass.
  invoker.AddCommand(Make("unlock", 1024, [this] { invoker.ClearPriorityThreshold(); }));
  invoker.AddCommand(Make("B"));
  invoker.Execute(-1);
  EXPECT_EQ(History(), (Names{"unlock", "B"}));
  EXPECT_EQ(Queue(), Names{"A"});
}

TEST_F(InvokerTest, CommandPostedWhileRunningWaitsForTheNextPass) {
  // A command posted during a pass is only run by the next Execute.
  invoker.AddCommand(Make("A", 0, [this] { invoker.AddCommand(Make("late")); }));
  invoker.Execute(-1);
  EXPECT_EQ(Queue(), Names{"late"});
  EXPECT_EQ(journal, Names{"A"});
  invoker.Execute(-1);
  EXPECT_EQ(History(), Names{"late"});
}

TEST_F(InvokerTest, UndoNewestFirstAndDeletes) {
  invoker.SetHistoryLimit(5);
  invoker.AddCommand(Make("A"));
  invoker.AddCommand(Make("B"));
  invoker.Execute(-1);
  journal.clear();
  // Undo(0) does nothing. Undo(10) undoes the whole history newest first, then deletes the
  // commands in the same order.
  invoker.Undo(0);
  EXPECT_TRUE(journal.empty());
  invoker.Undo(10);
  EXPECT_EQ(journal, (Names{"undo B", "undo A", "~B", "~A"}));
  EXPECT_EQ(invoker.GetHistoryCount(), 0u);
}

TEST_F(InvokerTest, SortByPriorityAndInsertByPriority) {
  const int32_t priorities[] = {5, 1, 1024, 0, 5, 3};
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) invoker.AddCommand(Make(names[i], priorities[i]));
  // The sort is ascending by priority. InsertByPriority places a command after existing equal
  // priorities: g (5) lands at index 6 behind both 5s, h (-1) at the front and i (2000) at the
  // end.
  invoker.SortByPriority();
  std::vector<int32_t> sorted;
  for (uint32_t i = 0; i < invoker.GetQueueCount(); ++i) sorted.push_back(invoker.GetQueued(i)->GetPriority());
  EXPECT_EQ(sorted, (std::vector<int32_t>{0, 1, 3, 5, 5, 1024}));
  invoker.InsertByPriority(Make("g", 5));
  invoker.InsertByPriority(Make("h", -1));
  invoker.InsertByPriority(Make("i", 2000));
  EXPECT_EQ(Queue()[0], "h");
  EXPECT_EQ(Queue()[6], "g");
  EXPECT_EQ(Queue()[8], "i");
}

TEST_F(InvokerTest, SortHandlesLongRunsOfEqualPriority) {
  // 5000 alternating priorities must sort into exactly 2500 zeros followed by 2500 ones.
  for (int i = 0; i < 5000; ++i) invoker.AddCommand(Make("x", i % 2));
  invoker.SortByPriority();
  EXPECT_EQ(invoker.GetQueued(2499)->GetPriority(), 0);
  EXPECT_EQ(invoker.GetQueued(2500)->GetPriority(), 1);
}

TEST_F(InvokerTest, DestructorDeletesHistoryThenQueue) {
  {
    GCommandInvoker local;
    local.AddCommand(new JournalCommand(&journal, "A"));
    local.AddCommand(new JournalCommand(&journal, "B"));
    // Only A runs; the destructor deletes the history (A) before the still-queued B.
    local.Execute(1);
  }
  EXPECT_EQ(journal, (Names{"A", "~A", "~B"}));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(InvokerTest, DumpListsHistoryAndQueue) {
  const std::string path = (std::filesystem::temp_directory_path() / "wavec_invoker_dump.html").string();
  // Removes any file left from an earlier run so the checks see only this run's output.
  std::filesystem::remove(path);
  {
    OLogFile log(path.c_str());
    // Dump with a null log writes nothing; with a log it writes the "History:" and "Command
    // queue:" headings even when both lists are empty.
    invoker.Dump(nullptr);
    invoker.Dump(&log);
    const std::string empty = ReadAll(path);
    EXPECT_NE(empty.find("History: "), std::string::npos);
    EXPECT_NE(empty.find("Command queue: "), std::string::npos);
    invoker.AddCommand(Make("cmClose"));
    invoker.AddCommand(Make("cmShowDialog"));
    invoker.Execute(1);
    invoker.Dump(&log);
  }
  const std::string text = ReadAll(path);
  // rfind selects the second dump, where cmClose (run) must appear before the queue heading and
  // cmShowDialog (still queued) after it.
  const size_t second = text.rfind("History: ");
  ASSERT_NE(second, std::string::npos);
  const size_t close = text.find("\tcmClose", second);
  const size_t queue = text.find("Command queue: ", second);
  const size_t show = text.find("\tcmShowDialog", second);
  EXPECT_LT(close, queue);
  EXPECT_LT(queue, show);
  EXPECT_NE(show, std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace

/*
 * Splits command strings such as "cmA(x,y);cmB" and posts each command through a factory to an
 * invoker. TokenList records separator positions in one pass and copies a requested token into its
 * own buffer, so each GetToken overwrites the previous token from the same list. CommandParser
 * keeps one list split on ';' for commands and one on ',' for the parameters of the command parsed
 * last; ParseCommand must run for an index before its name and parameters are read.
 */
#include "gui/CommandStrings.h"

#include <cstring>

#include "app/OLogFile.h"
#include "gui/GCommandInvoker.h"

void TokenList::Clear() {
  count_ = 0;
  scanned_ = 0;
  std::memset(positions_, 0, sizeof(positions_));
  std::memset(buffer_, 0, sizeof(buffer_));
}

void TokenList::Split(const char* text) {
  count_ = 0;
  scanned_ = 0;
  if (!text || !*text) return;
  // A non-empty text always has one token more than separators: "a;b" records position 1, gives
  // count 2 and scanned_ 3, so the tokens span 0 to 1 and 2 to 3.
  count_ = 1;
  int32_t i = 0;
  int recorded = 0;
  for (; text[i] != '\0'; ++i) {
    if (text[i] == separator_) {
      positions_[recorded++] = i;
      ++count_;
      // Past the limit the scan stops on that separator, so the final token comes out empty and
      // the rest of the text is dropped.
      if (recorded == kMaxSeparators) break;
    }
    if (i == INT32_MAX - 1) break;
  }
  scanned_ = i;
}

char* TokenList::GetToken(int index, const char* text) {
  if (index < 0 || index >= count_ || !text) return nullptr;
  const int32_t start = index == 0 ? 0 : positions_[index - 1] + 1;
  const int32_t end = index == count_ - 1 ? scanned_ : positions_[index];
  int32_t n = end - start;
  if (n < 0) n = 0;
  // Longer tokens are cut to kMaxTokenLength characters rather than refused.
  if (n > kMaxTokenLength) n = kMaxTokenLength;
  // A text other than the one split may be shorter: never read past its end.
  const size_t avail = strnlen(text, static_cast<size_t>(start) + static_cast<size_t>(n));
  if (avail < static_cast<size_t>(start)) {
    n = 0;
  } else if (avail < static_cast<size_t>(start + n)) {
    n = static_cast<int32_t>(avail) - start;
  }
  if (n > 0) std::memcpy(buffer_, text + start, static_cast<size_t>(n));
  buffer_[n] = '\0';
  return buffer_;
}

CommandParser::CommandParser() {
  commands_.SetSeparator(';');
  params_.SetSeparator(',');
}

void CommandParser::Clear() {
  commands_.Clear();
  params_.Clear();
  lastParsed_ = -1;
  hasParams_ = false;
  paramText_[0] = '\0';
}

void CommandParser::Parse(const char* text) {
  lastParsed_ = -1;
  commands_.Split(text);
}

int CommandParser::ParseCommand(int index, const char* text) {
  if (index < 0 || index >= commands_.GetCount()) return 0;
  params_.Clear();
  std::memset(paramText_, 0, sizeof(paramText_));
  hasParams_ = false;

  char* token = commands_.GetToken(index, text);
  if (!token) return 0;
  char* open = std::strchr(token, '(');
  if (open) {
    const int32_t len = static_cast<int32_t>(std::strlen(token));
    const int32_t first = static_cast<int32_t>(open - token) + 1;
    int32_t end = len;
    // The last ')' closes the list, so "cmA(x(y))" keeps "x(y)". A ")" right after
    // the "(" closes an empty list: "cmA()" is cmA without parameters.
    for (int32_t j = len - 1; j >= first; --j) {
      if (token[j] == ')') {
        end = j;
        break;
      }
    }
    int32_t n = end - first;
    if (n > TokenList::kMaxTokenLength) n = TokenList::kMaxTokenLength;
    if (n > 0) {
      std::memcpy(paramText_, token + first, static_cast<size_t>(n));
      paramText_[n] = '\0';
      hasParams_ = true;
      params_.Split(paramText_);
    }
    // Only a bare "(" at the very end stays in the name: "cmA(" is not cut.
    if (n > 0 || end < len) *open = '\0';
  }
  lastParsed_ = static_cast<int16_t>(index);
  return 1;
}

char* CommandParser::GetCommandName(int index, const char* text) {
  if (index < 0 || index >= commands_.GetCount()) return nullptr;
  // The name lives in the command list's buffer, valid until that list's next GetToken.
  if (index != lastParsed_ && !ParseCommand(index, text)) return nullptr;
  return commands_.GetBuffer();
}

const char* CommandParser::GetParams() const { return hasParams_ ? paramText_ : nullptr; }

// Tokens come from paramText_, so they belong to the command parsed last.
char* CommandParser::GetParam(int index) { return params_.GetToken(index, paramText_); }

int PostOneCommand(const char* name, const char* params, GBaseCommandFactory* factory,
                   GCommandInvoker* invoker, OLogFile* log) {
  // params is the whole text between the brackets, or null when the command had none.
  GCommand* c = factory ? factory->CreateCommand(name, params) : nullptr;
  if (c && invoker) {
    invoker->AddCommand(c);
    return 1;
  }
  // Without an invoker to take it the command would be lost: treat as a failure.
  delete c;
  if (log) {
    const char* reason = factory ? factory->GetErrorText() : "";
    if (!reason) reason = "";
    if (!name) name = "";
    if (!params || !*params) {
      log->Error("Cannot create command: %s without parameters. Error description: %s", name, reason);
    } else {
      log->Error("Cannot create command: %s with parameters: %s. Error description: %s", name, params,
                 reason);
    }
  }
  return 0;
}

int16_t PostCommandString(CommandParser& parser, const char* text, GBaseCommandFactory* factory,
                          GCommandInvoker* invoker, OLogFile* log) {
  parser.Clear();
  parser.Parse(text);
  int16_t failures = 0;
  // Each command is posted on its own; failures are counted and logged but do not stop the rest,
  // and an empty text posts nothing and returns 0.
  for (int i = 0; i < parser.GetCommandCount(); ++i) {
    parser.ParseCommand(i, text);
    const char* params = parser.GetParams();
    const char* name = parser.GetCommandName(i, text);
    if (!PostOneCommand(name, params, factory, invoker, log)) ++failures;
  }
  return failures;
}

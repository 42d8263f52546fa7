#pragma once
// Command strings: "cmA;cmB(p1,p2)". Commands are separated by ';', parameters by
// ','. There is no quoting and no trimming; names compare byte for byte.
#include <cstdint>

class GCommand;
class GCommandInvoker;
class OLogFile;

// Splits one text at one separator. It keeps positions only: the caller passes the
// same text again when it asks for a token.
class TokenList {
 public:
  static constexpr int kMaxSeparators = 25;
  static constexpr int kBufferSize = 300;
  // Longest token copied into the buffer; longer tokens are cut.
  static constexpr int kMaxTokenLength = 298;

  TokenList() { Clear(); }

  // Records the separators of text; after the 25th the rest of the text is ignored.
  void Split(const char* text);
  int16_t GetCount() const { return count_; }
  // Copies token index of text into the token buffer and returns it; null outside
  // 0..count-1.
  char* GetToken(int index, const char* text);
  void SetSeparator(char separator) { separator_ = separator; }
  char GetSeparator() const { return separator_; }
  void Clear();

  // The buffer of the last fetched token.
  char* GetBuffer() { return buffer_; }
  int32_t GetScannedLength() const { return scanned_; }

 private:
  char separator_ = ',';
  int16_t count_ = 0;
  // Positions are kept 32-bit so a text longer than 32767 characters cannot turn
  // them negative.
  int32_t scanned_ = 0;
  int32_t positions_[kMaxSeparators] = {};
  char buffer_[kBufferSize] = {};
};

// Splits a command string into commands and a command into its name and parameters.
class CommandParser {
 public:
  CommandParser();

  void Clear();
  // Forgets the last parsed command and splits text at ';'.
  void Parse(const char* text);
  // Splits command index of text into name and parameters; 0 when index is out of range.
  int ParseCommand(int index, const char* text);
  // The name of command index (parsed unless it is the last parsed one); null when
  // index is out of range.
  char* GetCommandName(int index, const char* text);
  // The parameter text of the last parsed command; null when it has no parameter list.
  const char* GetParams() const;
  // Parameter index of the last parsed command; null when out of range.
  char* GetParam(int index);
  int16_t GetCommandCount() const { return commands_.GetCount(); }
  int16_t GetParamCount() const { return params_.GetCount(); }

 private:
  TokenList commands_;
  TokenList params_;
  char paramText_[TokenList::kBufferSize] = {};
  int16_t lastParsed_ = -1;
  bool hasParams_ = false;
};

// What the globals need of a command factory: build one command from its name and
// parameter text, and say why when it could not.
class GBaseCommandFactory {
 public:
  virtual ~GBaseCommandFactory() = default;
  // A new command the caller owns, or null (the reason is in GetErrorText).
  virtual GCommand* CreateCommand(const char* name, const char* params) = 0;
  virtual const char* GetErrorText() const = 0;
};

// Creates one command through the factory and queues it in the invoker; 1 on success.
// A failure is written to the log (when there is one) and gives 0.
int PostOneCommand(const char* name, const char* params, GBaseCommandFactory* factory,
                   GCommandInvoker* invoker, OLogFile* log);

// Splits text with the parser and posts every command of it; returns the number of
// commands that could not be created. Commands after a failed one are still posted.
int16_t PostCommandString(CommandParser& parser, const char* text, GBaseCommandFactory* factory,
                          GCommandInvoker* invoker, OLogFile* log);

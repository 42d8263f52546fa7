#pragma once
// A small registry of our own: keys under a root, each with typed values
// (text, 32-bit number, bytes). It lives in one text file in the user's
// configuration folder ($XDG_CONFIG_HOME, default ~/.config, then
// Tarnwhistle/LanternDusk/registry.txt), one section per key, and every change
// is written to a temporary file and renamed over the old one, so a crash never
// leaves half a store.
#include <cstdint>
#include <string>

// The roots keys are opened under.
enum ORegRoot : uint32_t {
  kRegClassesRoot = 0x80000000u,
  kRegCurrentUser = 0x80000001u,
  kRegLocalMachine = 0x80000002u,
  kRegUsers = 0x80000003u,
  kRegCurrentConfig = 0x80000005u,
};

class ORegKey {
 public:
  ORegKey() = default;
  ~ORegKey() { Close(); }
  ORegKey(const ORegKey&) = delete;
  ORegKey& operator=(const ORegKey&) = delete;

  // Closes a key that is open; skips leading backslashes and slashes of the
  // path; opens the key, or creates it (and its parents) when create is set.
  // A read-only key takes no changes. 1 on success; 0 and the error flag set
  // when the key is missing (and not created), the root is unknown or the store
  // cannot be written.
  int Open(uint32_t root, const char* path, int create, int readOnly);
  void Close();
  bool IsOpen() const { return open_; }
  // 0 after success, 1 after a failure.
  int GetError() const { return error_; }
  const std::string& GetPath() const { return path_; }

  // The number of bytes the text value holds (its terminator is not stored).
  // The buffer is always terminated: after the text when it fits, else in its
  // last byte. A missing value, or one of another type, gives 0. The error flag
  // is set on every failure except a buffer that is too small.
  uint32_t ReadString(const char* name, char* buffer, uint32_t size);
  // The number; value is left as it was (and returned) when it cannot be read.
  uint32_t ReadDword(const char* name, uint32_t& value);
  // The bytes read: 0 when the value is missing, of another type or larger
  // than the buffer.
  uint32_t ReadBinary(const char* name, void* buffer, uint32_t size);

  // Each returns 1 on success; a null name is the key's unnamed value.
  int WriteString(const char* name, const char* text);
  int WriteDword(const char* name, uint32_t value);
  int WriteBinary(const char* name, const void* data, uint32_t size);
  int DeleteValue(const char* name);
  // Deletes the key with its values, then closes it. A key that still has
  // sub-keys is kept (0, error flag set).
  int DeleteKey();

  // Value names in order: the first, then each next one; the end of the list
  // gives 0 with the error flag clear. The name is cut to the buffer.
  int EnumFirstValue(char* name, uint32_t size);
  int EnumNextValue(char* name, uint32_t size);

  // The store's file: $XDG_CONFIG_HOME/Tarnwhistle/LanternDusk/registry.txt.
  static std::string StorePath();

 private:
  int Fail();
  int EnumValue(char* name, uint32_t size);
  template <typename Change>
  int ChangeStore(Change change);

  uint32_t root_ = 0;
  bool open_ = false;
  bool readOnly_ = false;
  int error_ = 0;
  std::string path_;
  uint32_t enumIndex_ = 0;
};

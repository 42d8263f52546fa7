#include "app/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "app/Alert.h"
#include "app/FolderLock.h"
#include "app/OLogFile.h"
#include "app/Scrambler.h"
#include "platform/ReadableFile.h"

namespace {

std::string& BaseFolder() {
  static std::string folder;
  return folder;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (!y) return false;
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return b[i] == 0;
}

// The entry of dir that matches name ignoring case; the smallest such name when
// several do, so the choice never depends on directory order.
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (const dirent* e = ::readdir(d)) {
    if (SameIgnoringCase(name, e->d_name) && (!any || found > e->d_name)) {
      found = e->d_name;
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

}  // namespace

void ClearBaseFolder() { BaseFolder().clear(); }
const std::string& GetBaseFolder() { return BaseFolder(); }

std::string ResolveDataPath(const std::string& name) {
  std::string path;
  path.reserve(name.size());
  for (char c : name) {
    if (c == '\\') c = '/';
    if (c == '/' && !path.empty() && path.back() == '/') continue;
    path += c;
  }
  if (path.empty() || Exists(path)) return path;

  const bool absolute = path[0] == '/';
  const bool trailing = path.size() > 1 && path.back() == '/';
  std::vector<std::string> parts;
  size_t pos = absolute ? 1 : 0;
  while (pos < path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }

  std::string out = absolute ? "/" : "";
  bool walking = true;  // false once a component matched nothing: no folder left to look in
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string use = part;
    if (walking && part != "." && part != "..") {
      std::string candidate = out + part;
      if (!Exists(candidate)) {
        std::string found;
        if (FindIgnoringCase(out, part, found)) {
          use = found;
        } else {
          walking = false;
        }
      }
    }
    out += use;
    if (i + 1 < parts.size() || trailing) out += '/';
  }
  return out;
}

std::string FullDataPath(const char* name) { return ResolveDataPath(BaseFolder() + (name ? name : "")); }

std::unique_ptr<char[]> LoadWholeFile(const char* name, size_t* outSize, uint64_t maxBytes) {
  uint64_t fileSize = 0;
  FILE* f = platform::OpenReadableStream(FullDataPath(name), maxBytes, &fileSize);
  if (!f) return nullptr;
  const auto size = static_cast<size_t>(fileSize);
  if (outSize) *outSize = size;
  std::unique_ptr<char[]> buf(new (std::nothrow) char[size + 1]);
  int error = buf ? 0 : ENOMEM;
  if (buf && size && std::fread(buf.get(), size, 1, f) != 1) {
    error = std::ferror(f) ? EIO : ENODATA;
    buf.reset();
  }
  std::fclose(f);
  if (buf) buf[size] = 0;
  if (!buf) errno = error;
  return buf;
}

std::string DescribeFileProblem(const char* name, uint64_t maxBytes) {
  uint64_t size = 0;
  const int fd = platform::OpenReadableFile(FullDataPath(name), maxBytes, &size);
  if (fd < 0) {
    switch (errno) {
      case ENOENT: return "missing";
      case EISDIR: return "a folder";
      case ENODEV: return "not a file";
      case EFBIG: return "too large";
      default: return std::strerror(errno);
    }
  }
  ::close(fd);
  return size == 0 ? "empty" : "";
}

int FileRead(FILE* file, void* buffer, size_t size) {
  if (!file) return 0;
  return static_cast<int>(std::fread(buffer, size, 1, file));
}

int AppendLine(const char* name, const char* text) {
  FILE* f = platform::OpenWritableStream(FullDataPath(name), true);
  if (!f) return 0;
  std::fputs(text ? text : "", f);
  std::fputc('\n', f);
  std::fclose(f);
  return 1;
}

// ---------------------------------------------------------------------------
// Numbered binary files, keyed files, folders

namespace {

std::string Formatted(const char* format, const std::string& name) {
  char buf[2048];
  std::snprintf(buf, sizeof buf, format, name.c_str());
  return buf;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// error gets the read's error number, 0 when the end of the file stopped it.
size_t ReadUpTo(int fd, uint8_t* data, size_t size, int& error) {
  size_t got = 0;
  error = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

uint8_t KeyByte(uint32_t key) {
  return static_cast<uint8_t>((key & 0xFF) + ((key >> 8) & 0xFF) + ((key >> 16) & 0xFF) + (key >> 24));
}

bool WriteKeyed(const char* name, bool append, const void* data, uint32_t size, uint32_t key) {
  FILE* f = platform::OpenWritableStream(FullDataPath(name), append);
  if (!f) return false;
  bool ok = true;
  if (key == 0) {
    ok = size == 0 || std::fwrite(data, size, 1, f) == 1;
  } else {
    const uint8_t k = KeyByte(key);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < size && ok; ++i) ok = std::fputc(bytes[i] ^ k, f) != EOF;
  }
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

long FileSize(const std::string& path) {
  uint64_t size = 0;
  const int fd = platform::OpenReadableFile(path, platform::kAnyFileSize, &size);
  if (fd < 0) return -1;
  ::close(fd);
  return static_cast<long>(size);
}

// A temporary name of this process's own beside the target, so that two
// copies of the game saving at once never write into the same file.
std::string TempNameFor(const std::string& path) { return path + "." + std::to_string(::getpid()) + ".tmp"; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// A rename is on the disk only once its folder is. A file system that cannot
// sync folders at all (EINVAL) keeps the rename as well as it can.
bool SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

// Writes the file through a temporary one that only a complete copy renames
// over the old file. created tells whether the temporary file could be made.
// A FIFO, a folder or a device at the path or at the temporary name is left
// alone: false at once, with errno saying what is there.
template <typename Writer>
bool ReplaceFile(const std::string& path, Writer write, bool& created) {
  created = false;
  if (const int problem = platform::WritableTargetProblem(path)) {
    errno = problem;
    return false;
  }
  // Past the file-size limit the write fails and the save reports it,
  // instead of the game ending with the temporary file left behind.
  const platform::FileSizeSignalIgnored guard;
  RemoveStaleTempFiles(path);
  const std::string temp = TempNameFor(path);
  // Made anew, never opened through a link planted at its name: that would
  // write the save into whatever file the link names. 0666 less the user's
  // umask: the same permissions any new file of the user gets.
  const auto makeTemp = [&temp] {
    return platform::OpenWritableFile(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  };
  int fd = makeTemp();
  // The name is ours (it holds our process number): what is there is a
  // leftover of an earlier process with that number, or a link. Only the
  // name goes, never what a link names; a FIFO or a folder stays refused.
  if (fd < 0 && (errno == EEXIST || errno == ELOOP) && ::unlink(temp.c_str()) == 0) fd = makeTemp();
  created = fd >= 0;
  if (!created) return false;
  bool ok = write(fd);
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  return SyncFolderOf(path);
}

// The first maxBytes of a regular file (all of a shorter one); ok tells
// whether they read. Nothing past them is read, however large the file is.
std::vector<uint8_t> ReadHead(const std::string& path, uint64_t maxBytes, bool& ok) {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  ok = false;
  const int in = platform::OpenReadableFile(path, platform::kAnyFileSize, &size);
  if (in < 0) return bytes;
  bytes.resize(static_cast<size_t>(std::min(size, maxBytes)));
  int error = 0;
  const size_t got = ReadUpTo(in, bytes.data(), bytes.size(), error);
  ::close(in);
  ok = error == 0 && got == bytes.size();
  return bytes;
}

// A copy of a damaged file beside it, under a name no other copy has; the
// copy's path, empty when none could be made. The copy is a second name of the
// same bytes (a hard link): nothing of the file is read, however large it is,
// and the save that follows gives the first name new bytes of its own. Where
// the file system has no second names, the copy holds what the file's kind can
// be: its first kindBytes. A copy that already holds the same bytes is that
// copy: a file damaged once is kept once.
std::string KeepBadCopy(const std::string& path, uint64_t kindBytes) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::string();
  const auto fileSize = static_cast<uint64_t>(file.st_size);
  // Only a file its kind can be is compared with what is kept.
  bool read = false;
  std::vector<uint8_t> bytes;
  if (fileSize <= kindBytes) {
    bytes = ReadHead(path, kindBytes, read);
    if (!read) return std::string();
  }
  const auto keeps = [&](const std::string& copy) {
    struct stat kept {};
    if (::stat(copy.c_str(), &kept) != 0 || !S_ISREG(kept.st_mode)) return false;
    if (kept.st_dev == file.st_dev && kept.st_ino == file.st_ino) return true;
    if (!read || static_cast<uint64_t>(kept.st_size) != fileSize) return false;
    bool same = false;
    return ReadHead(copy, kindBytes, same) == bytes && same;
  };
  std::string copy = path + ".bad";
  for (int i = 2; Exists(copy) && i < 100; ++i) {
    if (keeps(copy)) return copy;
    copy = path + ".bad" + std::to_string(i);
  }
  if (Exists(copy)) return keeps(copy) ? copy : std::string();
  // The file itself, also where the player's name for it is a link to it.
  if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return SyncFolderOf(copy) ? copy : std::string();
  if (errno == EEXIST) return std::string();
  if (!read) {
    bytes = ReadHead(path, kindBytes, read);
    if (!read) return std::string();
  }
  bool created = false;
  if (!ReplaceFile(copy, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); }, created))
    return std::string();
  return copy;
}

OpenFaultHook& OpenFaultSlot() {
  static OpenFaultHook hook;
  return hook;
}

// Files this run found but could not read: they may hold the player's only
// copy of the profiles or scores, so no save of this run replaces them.
std::set<std::string>& UnreadFiles() {
  static std::set<std::string> files;
  return files;
}

// Without blocking: a pipe in place of the file must not stop the game.
int OpenForLoad(const std::string& path) {
  if (OpenFaultSlot()) {
    if (const int error = OpenFaultSlot()(path)) {
      errno = error;
      return -1;
    }
  }
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool RefuseUnreadable(const std::string& path, int error) {
  UnreadFiles().insert(path);
  const std::string why = error == ENODEV ? platform::ReadableFileProblem(error) : std::strerror(error);
  ShowAlert("File " + path + " cannot be read: " + why +
            "!\nThe game leaves it as it is and does not save over it.");
  return false;
}

}  // namespace

void SetOpenFaultHook(OpenFaultHook hook) { OpenFaultSlot() = std::move(hook); }

void RemoveStaleTempFiles(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string base = path.substr(path.find_last_of('/') + 1);
  // No other copy of the game saves into a folder this one holds.
  const bool held = FolderLock::IsHeldHere(folder);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= base.size() + 5 || name.compare(0, base.size() + 1, base + ".") != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string digits = name.substr(base.size() + 1, name.size() - base.size() - 5);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid()) continue;
    const bool gone = pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
    if (gone || held) ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

bool ReplaceFileBytes(const std::string& path, const void* data, size_t size) {
  bool created = false;
  return ReplaceFile(
      path, [&](int fd) { return WriteAll(fd, static_cast<const uint8_t*>(data), size); }, created);
}

std::string BinFileName(int number, const char* subfolder) {
  char name[32];
  std::snprintf(name, sizeof name, "%08d.bin", number);
  std::string path = BaseFolder();
  if (subfolder) path += std::string(subfolder) + "/";
  return ResolveDataPath(path + name);
}

bool SaveBinFile(int number, const void* buffer, uint32_t size, const char* subfolder) {
  const std::string path = BinFileName(number, subfolder);
  if (UnreadFiles().count(path)) return false;
  std::vector<uint8_t> scrambled(size);
  if (size) ScrambleBytes(const_cast<void*>(buffer), scrambled.data(), size, number);
  bool created = false;
  const bool ok =
      ReplaceFile(path, [&](int fd) { return WriteAll(fd, scrambled.data(), scrambled.size()); }, created);
  // Also a file that cannot even be created is said: the player's data is not saved.
  if (!ok) ShowAlert(Formatted("%s: Error in WriteFile!", path));
  return ok;
}

bool LoadBinFile(int number, void* buffer, uint32_t size, const char* subfolder, const BinFileCheck& check) {
  const std::string path = BinFileName(number, subfolder);
  const int fd = OpenForLoad(path);
  if (fd < 0) {
    // Only a missing file is a first start; so is a folder that is a file
    // (the start-up has told the player that nothing can be saved there).
    if (errno != ENOENT && errno != ENOTDIR) return RefuseUnreadable(path, errno);
    UnreadFiles().erase(path);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    ::close(fd);
    return RefuseUnreadable(path, error);
  }
  const bool longer = static_cast<uint64_t>(st.st_size) > size;
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (size) std::memset(bytes, 0, size);
  int error = 0;
  const size_t got = ReadUpTo(fd, bytes, size, error);
  ::close(fd);
  if (error) return RefuseUnreadable(path, error);
  UnreadFiles().erase(path);
  if (got == 0) {
    ShowAlert(Formatted("File %s cannot be read! ReadFile function: 0 bytes read", path));
    return false;
  }
  UnscrambleBytes(bytes, nullptr, got, number);
  // The next save replaces the file with what was understood of it (or with
  // the defaults); the player's file is kept whole beside it, and the player
  // is told once.
  std::string text;
  if (longer || got < size)
    text = Formatted(longer ? "WARNING! Incorrect version file %s!\nFile size is more then buffer's size!"
                            : "WARNING! Incorrect version file %s!\nFile size is less then buffer's size!",
                     path);
  const BinFileVerdict verdict = check ? check(bytes, static_cast<uint32_t>(got)) : BinFileVerdict{};
  if (!verdict.refused.empty() || !verdict.reset.empty()) {
    if (!text.empty()) text += '\n';
    text += "File ";
    text += path;
    text += " is damaged: ";
    if (!verdict.refused.empty()) {
      text += verdict.refused;
      text += "!\nThe game goes on without it.";
    } else {
      text += verdict.reset;
      text += "!\nWhat is damaged is mended or set back to its default; everything else in the file is kept.";
    }
  }
  if (!text.empty()) {
    const std::string copy = KeepBadCopy(path, size);
    if (!copy.empty()) {
      text += Formatted("\nThe file is kept as %s.", copy);
      // The player has been told and the damaged bytes are safe beside: the
      // file now holds what was understood of it. Refused content is left for
      // the caller's next save to replace.
      if (verdict.refused.empty()) SaveBinFile(number, bytes, size, subfolder);
    }
    ShowAlert(text);
  }
  return verdict.refused.empty();
}

bool SaveBinFileC(int number, const void* buffer, uint32_t size, const char* subfolder) {
  const std::string path = BinFileName(number, subfolder);
  if (UnreadFiles().count(path)) return false;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  bool created = false;
  return ReplaceFile(
      path,
      [&](int fd) {
        FILE* f = ::fdopen(::dup(fd), "wb");
        if (!f) return false;
        auto key = static_cast<uint8_t>(number);
        bool ok = true;
        for (uint32_t i = 0; i < size && ok; ++i, ++key) ok = std::fputc(bytes[i] ^ key, f) != EOF;
        ok = std::fflush(f) == 0 && ok;
        return std::fclose(f) == 0 && ok;
      },
      created);
}

bool LoadBinFileC(int number, void* buffer, uint32_t size, const char* subfolder) {
  FILE* f = platform::OpenReadableStream(BinFileName(number, subfolder), platform::kAnyFileSize);
  if (!f) return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  auto key = static_cast<uint8_t>(number);
  uint32_t got = 0;
  for (int c; got < size && (c = std::fgetc(f)) != EOF; ++got, ++key) bytes[got] = static_cast<uint8_t>(c ^ key);
  std::fclose(f);
  return got == size;
}

long GetBinFileSize(int number, const char* subfolder) { return FileSize(BinFileName(number, subfolder)); }

bool IsEmptyBinFile(int number, const char* subfolder) {
  struct stat st;
  return ::lstat(BinFileName(number, subfolder).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

bool WriteKeyedFile(const char* name, const void* data, uint32_t size, uint32_t key) {
  return WriteKeyed(name, false, data, size, key);
}

bool AppendKeyedFile(const char* name, const void* data, uint32_t size, uint32_t key) {
  return WriteKeyed(name, true, data, size, key);
}

bool ReadKeyedFile(const char* name, void* data, uint32_t size, uint32_t key) {
  FILE* f = platform::OpenReadableStream(FullDataPath(name), platform::kAnyFileSize);
  if (!f) return false;
  bool ok = true;
  auto* bytes = static_cast<uint8_t*>(data);
  if (key == 0) {
    ok = size == 0 || std::fread(data, size, 1, f) == 1;
  } else {
    const uint8_t k = KeyByte(key);
    for (uint32_t i = 0; i < size && ok; ++i) {
      const int c = std::fgetc(f);
      ok = c != EOF;
      if (ok) bytes[i] = static_cast<uint8_t>(c ^ k);
    }
  }
  std::fclose(f);
  return ok;
}

long GetDataFileSize(const char* name) { return FileSize(FullDataPath(name)); }

bool MakeDirectory(const char* name) { return ::mkdir(FullDataPath(name).c_str(), 0777) == 0; }
bool DeleteDataFile(const char* name) { return ::unlink(FullDataPath(name).c_str()) == 0; }
bool RemoveDataFolder(const char* name) { return ::rmdir(FullDataPath(name).c_str()) == 0; }

namespace {
bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and its missing parents.
bool MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return !path.empty();
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0777) == 0 || IsFolder(path);
}
}  // namespace

int MakeAppDataFolder(std::string& outPath, const char* company, const char* game, int lowestMajor) {
  struct utsname un;
  if (::uname(&un) == 0 && std::atoi(un.release) < lowestMajor) return 0;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is to be ignored.
  if (xdg && xdg[0] == '/') {
    outPath = xdg;
  } else if (home && home[0]) {
    outPath = std::string(home) + "/.local/share";
  } else {
    outPath.clear();
    return 0;
  }
  while (outPath.size() > 1 && outPath.back() == '/') outPath.pop_back();
  if (!MakeFolders(outPath)) return 0;
  for (const char* part : {company, game}) {
    outPath += "/";
    outPath += part;
    if (!IsFolder(outPath) && ::mkdir(outPath.c_str(), 0777) != 0 && !IsFolder(outPath)) return 0;
  }
  return 1;
}

std::string ChooseProfileFolder(OLogFile* log, std::string* notMade) {
  std::string path;
  if (notMade) notMade->clear();
  if (MakeAppDataFolder(path, "Tarnwhistle", "LanternDusk", 1)) return path;
  if (notMade) *notMade = path;
  const std::string fallback = "PROFILES";
  if (log) log->Error("Cannot make the profile folder %s; profiles go to %s", path.c_str(), fallback.c_str());
  if (!IsFolder(FullDataPath(fallback.c_str())) && !MakeDirectory(fallback.c_str()) && log)
    log->Error("Cannot make the profile folder %s", fallback.c_str());
  return fallback;
}

bool IsWritableFolder(const std::string& path) {
  const std::string full = !path.empty() && path[0] == '/' ? path : FullDataPath(path.c_str());
  return IsFolder(full) && ::access(full.c_str(), W_OK | X_OK) == 0;
}

std::string WholePath(const std::string& path) {
  std::string whole = path;
  if (whole.empty() || whole[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) whole = std::string(cwd) + (whole.empty() ? "" : "/" + whole);
  }
  while (whole.size() > 1 && whole.back() == '/') whole.pop_back();
  return whole;
}

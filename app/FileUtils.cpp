#include "app/FileUtils.h"

#include <dirent.h>
#include <sys/stat.h>

#include <new>
#include <vector>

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

std::unique_ptr<char[]> LoadWholeFile(const char* name, size_t* outSize) {
  FILE* f = std::fopen(FullDataPath(name).c_str(), "rb");
  if (!f) return nullptr;
  struct stat st;
  // A folder opens for reading on Linux but is no file to load.
  if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  const auto size = static_cast<size_t>(st.st_size);
  if (outSize) *outSize = size;
  std::unique_ptr<char[]> buf(new (std::nothrow) char[size + 1]);
  if (buf && size && std::fread(buf.get(), size, 1, f) != 1) buf.reset();
  std::fclose(f);
  if (buf) buf[size] = 0;
  return buf;
}

int FileRead(FILE* file, void* buffer, size_t size) {
  if (!file) return 0;
  return static_cast<int>(std::fread(buffer, size, 1, file));
}

int AppendLine(const char* name, const char* text) {
  FILE* f = std::fopen(FullDataPath(name).c_str(), "a+");
  if (!f) return 0;
  std::fputs(text ? text : "", f);
  std::fputc('\n', f);
  std::fclose(f);
  return 1;
}

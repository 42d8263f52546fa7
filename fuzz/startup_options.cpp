// The start-up options over any text: the input is the plain XML, scrambled
// here as the game stores it, in a private data folder that also holds one
// language's dictionary; the language lookup and the dictionary load then run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/Scrambler.h"
#include "screens/GGlobal.h"

namespace {

void WriteScrambled(const char* name, const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (!bytes.empty()) ScrambleBytes(bytes.data(), nullptr, bytes.size(), GGlobal::kDataKey);
  if (FILE* f = std::fopen(name, "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

struct Folder {
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ld-fuzz-startup-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
    std::error_code ec;
    std::filesystem::create_directories(path + "/800x600/LANG/E", ec);
    std::filesystem::current_path(path, ec);
    SetAlertHook([](const std::string&) {});
    const std::string dictionary = "<Dictionary><Row Key=\"A\" Value=\"a\"/></Dictionary>";
    WriteScrambled("800x600/LANG/E/d.xml", reinterpret_cast<const uint8_t*>(dictionary.data()), dictionary.size());
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (folder.path.empty()) return 0;
  WriteScrambled(GGlobal::kStartUpOptionsFile, data, size);
  GGlobal globals;
  globals.LoadStartUpOptions();
  globals.GetLanguageSourcePath().ToUTF8();
  return 0;
}

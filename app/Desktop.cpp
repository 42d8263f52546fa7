/*
 * Opens documents with the desktop's opener, runs a file chooser and finds the program's own
 * folder. ShowFileDialog picks zenity or kdialog only when platform::CanAskUser allows waiting for
 * the player. It builds the tool's arguments with FileChooserArguments, which splits the filter
 * through FilterPairs and Joined. It then runs the tool, capturing its output, and turns the exit
 * status into a path, a quiet cancel or an alert code. GetModuleFolderPath reads /proc/self/exe
 * and falls back to the first program argument.
 */
#include "app/Desktop.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "app/Alert.h"
#include "app/AppMain.h"
#include "platform/Platform.h"

namespace {

// The chooser's error codes, as the alert shows them.
constexpr unsigned long kNoChooser = 2;        // the dialog could not start
constexpr unsigned long kChooserFailed = 0xFFFF;  // it started and failed

// {description, patterns} pairs of a filter ending in an empty text; the
// patterns are split at ';'.
std::vector<std::pair<std::string, std::vector<std::string>>> FilterPairs(const char* filter) {
  std::vector<std::pair<std::string, std::vector<std::string>>> pairs;
  if (filter == nullptr) return pairs;
  // Each pass reads a description, then its patterns. A description with nothing after it ends the
  // walk, so "Pictures\0*.tga;*.jpg\0\0" gives one pair: {"Pictures", {"*.tga", "*.jpg"}}.
  for (const char* p = filter; *p != 0;) {
    std::string description = p;
    p += description.size() + 1;
    if (*p == 0) break;
    std::string patterns = p;
    p += patterns.size() + 1;
    std::vector<std::string> list;
    size_t start = 0;
    while (start <= patterns.size()) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      // Empty pieces, as in "*.tga;;*.jpg" or a trailing ';', are skipped. Start then moves past
      // the ';', and the loop ends once it passes the text's end.
      if (end > start) list.push_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    pairs.emplace_back(std::move(description), std::move(list));
  }
  return pairs;
}

std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string s;
  // For {"*.tga", "*.jpg"} and " ", this gives "*.tga *.jpg".
  for (size_t i = 0; i < items.size(); ++i) s += (i ? separator : "") + items[i];
  return s;
}

void AlertError(unsigned long code) {
  char text[32];
  std::snprintf(text, sizeof text, "Error: %lu", code);
  ShowAlert(text);
}

}  // namespace

bool OpenDocument(const char* path) {
  if (path == nullptr || *path == 0) return false;
  // "--" would be taken as the path by xdg-open; a path starting with '-' is
  // made relative instead, so it is never read as an option.
  std::string target = path;
  // For example, "-notes.txt" becomes "./-notes.txt".
  if (target[0] == '-') target = "./" + target;
  return platform::StartDetached({"xdg-open", target});
}

std::vector<std::string> FileChooserArguments(const std::string& tool, const char* title, const char* initialFolder,
                                              const char* filter, bool save) {
  const std::string caption = title ? title : "";
  std::string folder = initialFolder && *initialFolder ? initialFolder : ".";
  // "saves" becomes "saves/", so the tool is handed a folder rather than a file name.
  if (folder.back() != '/') folder += '/';
  std::vector<std::string> args;
  if (tool == "zenity") {
    args = {"zenity", "--file-selection", "--title=" + caption, "--filename=" + folder};
    if (save) {
      args.push_back("--save");
      args.push_back("--confirm-overwrite");
    }
    for (const auto& [description, patterns] : FilterPairs(filter))
      args.push_back("--file-filter=" + description + " | " + Joined(patterns, " "));
  } else if (tool == "kdialog") {
    // kdialog takes every filter as one argument of newline-separated "patterns|description"
    // lines, such as "*.tga *.jpg|Pictures".
    args = {"kdialog", "--title", caption, save ? "--getsavefilename" : "--getopenfilename", folder};
    std::vector<std::string> lines;
    for (const auto& [description, patterns] : FilterPairs(filter))
      lines.push_back(Joined(patterns, " ") + "|" + description);
    if (!lines.empty()) args.push_back(Joined(lines, "\n"));
  }
  return args;
}

bool ShowFileDialog(OWindow* /*owner*/, std::string* outPath, const char* title, const char* initialFolder,
                    const char* filter, std::string* outFileTitle, bool save) {
  std::string tool;
  if (platform::CanAskUser()) {
    for (const char* candidate : {"zenity", "kdialog"}) {
      if (!platform::FindProgram(candidate).empty()) {
        tool = candidate;
        break;
      }
    }
  }
  if (tool.empty()) {
    AlertError(kNoChooser);
    return false;
  }
  std::string output;
  const int status = platform::RunAndCapture(FileChooserArguments(tool, title, initialFolder, filter, save), output);
  // Status 1 is taken as the player cancelling, so no alert is shown.
  if (status == 1) return false;  // cancelled
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (status != 0 || output.empty()) {
    // A negative status means the tool could not be run, which is reported like a missing chooser
    // (Error: 2). Any other failure, or an empty answer, is reported as Error: 65535.
    AlertError(status < 0 ? kNoChooser : kChooserFailed);
    return false;
  }
  if (outPath) *outPath = output;
  if (outFileTitle) {
    const size_t slash = output.find_last_of('/');
    *outFileTitle = slash == std::string::npos ? output : output.substr(slash + 1);
  }
  return true;
}

std::string GetModuleFolderPath(const char* fileName) {
  std::string folder;
  char self[4096];
  // readlink does not end the text with a zero, so its length n is used to build the string.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    folder.assign(self, static_cast<size_t>(n));
  } else if (!ProgramArguments().empty()) {
    folder = ProgramArguments()[0];  // as the command line names the program
  }
  const size_t slash = folder.find_last_of('/');
  // With no '/' the folder is empty and only the file name is returned. "/opt/game/bin" with
  // "a.dat" gives "/opt/game/a.dat".
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  return folder + (fileName ? fileName : "");
}

/*
 * Turns text in the key-colon-value form of the Linux cpuinfo, meminfo and process status files
 * into structs, then into indented report lines. Parsing and describing are separate steps, so the
 * parsers take any text, such as the result of ReadTextFile. AddVirtualMemory fills in the
 * virtual-memory fields that DescribeMemory prints only when the limit is above zero.
 */
#include "app/SystemInfo.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Strips spaces and tabs at the front, and carriage returns too at the end: " 3.2 \r" becomes
// "3.2"; a blank line becomes empty.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string Line(const char* format, const std::string& value) {
  char buf[1200];
  // snprintf cuts off a line too long for the buffer instead of writing past it.
  std::snprintf(buf, sizeof buf, format, value.c_str());
  return buf;
}

// b defaults to 0 so formats with one number share this overload; both arguments are long long to
// match "%lld".
std::string Line(const char* format, long long a, long long b = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

}  // namespace

std::vector<CpuEntry> ParseCpuInfo(const std::string& text) {
  std::vector<CpuEntry> cpus;
  std::istringstream in(text);
  std::string line, family, model, stepping;
  bool open = false;
  // The ID is built only when a family was seen, though its model and stepping may be empty. The
  // per-processor fields are then cleared so they never carry over to the next processor.
  auto finish = [&] {
    if (!open) return;
    if (!family.empty()) cpus.back().id = "Family " + family + " Model " + model + " Stepping " + stepping;
    family.clear();
    model.clear();
    stepping.clear();
    open = false;
  };
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      // A blank line closes the current processor's block.
      if (Trimmed(line).empty()) finish();
      continue;
    }
    const std::string key = Trimmed(line.substr(0, colon));
    const std::string value = Trimmed(line.substr(colon + 1));
    if (key == "processor") {
      finish();
      cpus.emplace_back();
      open = true;
      continue;
    }
    // Keys seen before the first "processor" line are ignored.
    if (!open) continue;
    CpuEntry& cpu = cpus.back();
    if (key == "model name") cpu.model = value;
    else if (key == "vendor_id") cpu.vendor = value;
    else if (key == "cpu family") family = value;
    else if (key == "model") model = value;
    else if (key == "stepping") stepping = value;
    else if (key == "cpu MHz") cpu.mhz = static_cast<int>(std::strtod(value.c_str(), nullptr));
  }
  finish();
  return cpus;
}

MemoryFacts ParseMemInfo(const std::string& text) {
  MemoryFacts m;
  std::istringstream in(text);
  std::string line;
  bool total = false, available = false;
  uint64_t memFree = 0;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    // The key is not trimmed, so it matches only when it runs right up to the colon.
    const uint64_t bytes = std::strtoull(line.c_str() + colon + 1, nullptr, 10) * 1024;  // values are in kB
    if (key == "MemTotal") m.totalPhysical = bytes, total = true;
    else if (key == "MemAvailable") m.freePhysical = bytes, available = true;
    else if (key == "MemFree") memFree = bytes;
    else if (key == "SwapTotal") m.totalSwap = bytes;
    else if (key == "SwapFree") m.freeSwap = bytes;
  }
  // MemAvailable is preferred; MemFree is used only when MemAvailable is absent. The facts count
  // as known only when MemTotal was seen.
  if (!available) m.freePhysical = memFree;
  m.known = total;
  return m;
}

std::vector<std::string> DescribeProcessors(const std::vector<CpuEntry>& cpus) {
  std::vector<std::string> lines;
  for (size_t n = 0; n < cpus.size(); ++n) {
    const CpuEntry& c = cpus[n];
    lines.push_back(Line("    Processor#%lld:", static_cast<long long>(n)));
    if (!c.model.empty()) lines.push_back(Line("        Type: %s", c.model));
    if (!c.id.empty()) lines.push_back(Line("        ID: %s ", c.id));
    if (!c.vendor.empty()) lines.push_back(Line("        Vendor: %s ", c.vendor));
    if (c.mhz > 0) lines.push_back(Line("        Speed: %lld MHz", c.mhz));
  }
  return lines;
}

std::vector<std::string> DescribeMemory(const MemoryFacts& m) {
  std::vector<std::string> lines;
  if (!m.known || m.totalPhysical == 0) return lines;
  // Megabytes here are decimal: 8589934592 bytes prints as 8589.
  const auto mb = [](uint64_t bytes) { return static_cast<long long>(bytes / 1000000); };
  // Used memory is held at zero when free exceeds total. Example: total 8000 and free 2000 give 75
  // percent.
  const uint64_t used = m.totalPhysical > m.freePhysical ? m.totalPhysical - m.freePhysical : 0;
  lines.push_back(Line("   memory in use:  %lld percent", static_cast<long long>(used * 100 / m.totalPhysical)));
  lines.push_back(Line("   free physical memory: %lld of %lld Mb", mb(m.freePhysical), mb(m.totalPhysical)));
  lines.push_back(Line("   free paging file:     %lld of %lld Mb", mb(m.freeSwap), mb(m.totalSwap)));
  if (m.totalVirtual > 0)
    lines.push_back(Line("   free virtual memory:  %lld of %lld Mb", mb(m.freeVirtual), mb(m.totalVirtual)));
  return lines;
}

uint64_t ParseVmSize(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 tests for the prefix; strtoull skips the blanks after "VmSize:".
    if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;  // in kB
  }
  return 0;
}

void AddVirtualMemory(MemoryFacts& facts, uint64_t limitBytes, uint64_t usedBytes) {
  facts.totalVirtual = limitBytes;
  // Free virtual memory is held at zero rather than wrapping when more is used than the limit.
  facts.freeVirtual = limitBytes > usedBytes ? limitBytes - usedBytes : 0;
}

std::vector<std::string> DescribeScreen(int width, int height, int bitsPerPixel) {
  std::vector<std::string> lines;
  // The ints go through the long long overload so that they match "%lld".
  lines.push_back(Line("   Screen resolution = (%lld,%lld)", width, height));
  lines.push_back(Line("   Screen %lld bits per pixel ", bitsPerPixel));
  return lines;
}

std::string ReadTextFile(const char* path) {
  // Binary mode keeps the bytes as they are; the whole file is copied through its stream buffer.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

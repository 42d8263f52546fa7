#pragma once
// Facts about the machine for the log's system description, read from Linux's
// own files. The parsers take the files' text so they can be tested.
#include <cstdint>
#include <string>
#include <vector>

struct CpuEntry {
  std::string model;   // "model name"
  std::string vendor;  // "vendor_id"
  std::string id;      // family, model and stepping when given
  int mhz = 0;         // "cpu MHz", 0 when absent
};

struct MemoryFacts {
  bool known = false;
  uint64_t totalPhysical = 0;  // bytes
  uint64_t freePhysical = 0;
  uint64_t totalSwap = 0;
  uint64_t freeSwap = 0;
};

// One entry per processor block of /proc/cpuinfo.
std::vector<CpuEntry> ParseCpuInfo(const std::string& text);
MemoryFacts ParseMemInfo(const std::string& text);

// The log lines of the processor blocks and of the memory section.
std::vector<std::string> DescribeProcessors(const std::vector<CpuEntry>& cpus);
std::vector<std::string> DescribeMemory(const MemoryFacts& memory);

// The whole text of a file, also of files without a size such as /proc's.
std::string ReadTextFile(const char* path);

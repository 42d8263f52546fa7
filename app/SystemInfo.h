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
  // The process's address space: what it may map, and what is left of that.
  uint64_t totalVirtual = 0;
  uint64_t freeVirtual = 0;
};

// One entry per processor block of /proc/cpuinfo.
std::vector<CpuEntry> ParseCpuInfo(const std::string& text);
MemoryFacts ParseMemInfo(const std::string& text);
// The "VmSize" of /proc/self/status in bytes; 0 when absent.
uint64_t ParseVmSize(const std::string& statusText);
// Fills the virtual-memory figures: the address-space limit (the user half of
// a 64-bit address space when unlimited) and what the process has not mapped.
void AddVirtualMemory(MemoryFacts& facts, uint64_t limitBytes, uint64_t usedBytes);
// The log lines of the screen section.
std::vector<std::string> DescribeScreen(int width, int height, int bitsPerPixel);

// The log lines of the processor blocks and of the memory section.
std::vector<std::string> DescribeProcessors(const std::vector<CpuEntry>& cpus);
std::vector<std::string> DescribeMemory(const MemoryFacts& memory);

// The whole text of a file, also of files without a size such as /proc's.
std::string ReadTextFile(const char* path);

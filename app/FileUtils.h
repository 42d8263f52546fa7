#pragma once
// The program's file work: the data-path resolver, whole-file reads, numbered
// binary files, keyed plain files and folders. Every name is prefixed with the
// base folder (empty unless set) and goes through ResolveDataPath.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// The program-wide prefix of every file name; start-up clears it.
void ClearBaseFolder();
const std::string& GetBaseFolder();

// The one resolver of data paths: backslashes become '/', repeated separators
// collapse, and where a component does not exist as written, a directory entry
// that matches it ignoring ASCII case is used instead (data files name
// "Map.cfg" and "map.cfg", "SOUNDS\sound.csv" ...). Components that match
// nothing stay as written, so the result also names files yet to be made.
std::string ResolveDataPath(const std::string& name);

// Base folder + name, resolved.
std::string FullDataPath(const char* name);

// The whole file plus a terminating zero byte; null when the file cannot be
// opened or read. The size (without the terminator) is stored whenever the file
// opened.
std::unique_ptr<char[]> LoadWholeFile(const char* name, size_t* outSize);

// One block of the size from an open file: 1 when it was read whole, else 0.
int FileRead(FILE* file, void* buffer, size_t size);

// Appends the text and a line feed; 0 when the file cannot be opened.
int AppendLine(const char* name, const char* text);

#pragma once
// The program's file work: the data-path resolver, whole-file reads, numbered
// binary files, keyed plain files and folders. Every name is prefixed with the
// base folder (empty unless set) and goes through ResolveDataPath.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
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

// The largest file each kind of data file can be; a larger one is none of its
// kind and is refused before it is read. Text data (cfg, INI, CSV, XML,
// animations, fonts, particle effects) stays far below 16 MB; a level map is
// a 24-byte header and 12 bytes per object of a 13 by 13 board; a data file
// of the picture store holds pictures of every kind it takes, each behind a
// 30-byte record: JPEG ones (up to 1 MB each), palette ones, and raw colour
// and alpha planes, which 512 MB holds far more of than the game shows.
constexpr uint64_t kMaxTextFileBytes = uint64_t{16} << 20;
constexpr uint64_t kMaxLevelMapBytes = uint64_t{1} << 20;
constexpr uint64_t kMaxPictureStoreBytes = uint64_t{512} << 20;

// The whole file plus a terminating zero byte; null when the file cannot be
// opened or read, with errno telling why (see platform::OpenReadableFile: a
// folder, a FIFO or a device, a file larger than maxBytes are refused without
// blocking and without reading). The size (without the terminator) is stored
// whenever the file opened.
std::unique_ptr<char[]> LoadWholeFile(const char* name, size_t* outSize, uint64_t maxBytes = kMaxTextFileBytes);

// Why a data file that did not load cannot be used, in words for the log and
// the player: "missing", "a folder", "not a file", "too large" (past
// maxBytes), "empty", the system's reason when it cannot be opened; empty when
// it is a readable file with content (then its content is what is wrong).
std::string DescribeFileProblem(const char* name, uint64_t maxBytes = kMaxTextFileBytes);

// One block of the size from an open file: 1 when it was read whole, else 0.
int FileRead(FILE* file, void* buffer, size_t size);

// Appends the text and a line feed; 0 when the file cannot be opened.
int AppendLine(const char* name, const char* text);

// Numbered binary files: "%08d.bin" by number, in the subfolder when one is
// given ("<subfolder>/%08d.bin"). Every byte is combined with a key that starts
// at the low byte of the number and grows by one per byte. No header: the
// file's size is the buffer's size.
std::string BinFileName(int number, const char* subfolder);
// Writes a temporary file of this process's own beside the target and renames
// it over the old one (then syncs the folder), so a failed save leaves the old
// file whole. A file that cannot be created or written, also past the
// file-size limit, and a target or temporary name that is no regular file (a
// FIFO, a folder: left as it is, at once), shows "<name>: Error in WriteFile!"
// and gives false. A file
// that this run could not read is left alone: false, without a further alert.
bool SaveBinFile(int number, const void* buffer, uint32_t size, const char* subfolder);
// The save underneath: the bytes go to "<path>.<pid>.tmp", which is made
// anew (a leftover file or a link at that name is removed first, and a link
// is never written through), synced, renamed over the file, and the folder
// synced. Past the file-size limit the write fails instead of ending the
// game; a FIFO, a folder or a device at the path or the temporary name is
// never written into nor replaced. False on any failure (the old file is then
// whole and the temporary file gone).
bool ReplaceFileBytes(const std::string& path, const void* data, size_t size);
// Temporary files of the path that interrupted saves left: those of processes
// that are gone, and, while this process holds the folder (FolderLock), every
// other one. Every save clears them before it writes.
void RemoveStaleTempFiles(const std::string& path);
// What a loader makes of a file's unscrambled content. The check may mend
// fields in place: `reset` then says what was set back to its default, and the
// mended content is loaded. `refused` says why nothing of it can be used (the
// caller keeps what it has). Both empty: the content is sound.
struct BinFileVerdict {
  std::string refused;
  std::string reset;
};
// The check gets the whole buffer and how many bytes of it the file gave (the
// rest is zeros).
using BinFileCheck = std::function<BinFileVerdict(uint8_t* data, uint32_t got)>;
// Missing file: false, silently (a first start). The buffer is zeroed and gets
// at most its size, and no more of the file is ever read, however long it is;
// a longer or shorter file is kept as "<name>.bad" beside it (a second name
// of the same bytes, or where the file system has none, a copy of as many
// bytes as the buffer holds), shows the "WARNING! Incorrect version file"
// alert naming the copy and still loads; an empty one shows "File <name> cannot be read!..." and gives false.
// A file that exists but cannot be opened or read (no permission, a folder, a
// read error) is told with the reason and gives false, and no save of this run
// replaces it: the player's data may still be in it. Content the check mends or
// refuses is kept as "<name>.bad" and told with what was reset or why it was
// refused; refused content gives false. Once the damaged file is kept beside,
// the file itself is replaced by what was loaded of it, so the next start
// neither tells it again nor keeps another copy (a copy of the same bytes is
// never kept twice).
bool LoadBinFile(int number, void* buffer, uint32_t size, const char* subfolder,
                 const BinFileCheck& check = nullptr);
// For tests: while set, opening a numbered file for reading fails with the
// error number the hook gives for its path (0: the open goes ahead).
using OpenFaultHook = std::function<int(const std::string& path)>;
void SetOpenFaultHook(OpenFaultHook hook);
// The same files through buffered streams and without any message. The save
// also goes through a temporary file; the load is true only when exactly the
// buffer's size was read.
bool SaveBinFileC(int number, const void* buffer, uint32_t size, const char* subfolder);
bool LoadBinFileC(int number, void* buffer, uint32_t size, const char* subfolder);
// Size in bytes, -1 when the file cannot be opened or is no regular file.
long GetBinFileSize(int number, const char* subfolder);
// Whether the numbered file is there as a regular file of no bytes (looked at
// without opening it).
bool IsEmptyBinFile(int number, const char* subfolder);

// Keyed plain files: key 0 stores the bytes as they are; any other key combines
// every byte with one constant, the sum of the key's four bytes modulo 256.
bool WriteKeyedFile(const char* name, const void* data, uint32_t size, uint32_t key);
bool AppendKeyedFile(const char* name, const void* data, uint32_t size, uint32_t key);
// False when the file cannot be opened, is no regular file, or holds fewer
// bytes than asked for.
bool ReadKeyedFile(const char* name, void* data, uint32_t size, uint32_t key);
// Size in bytes, -1 when the file cannot be opened or is no regular file.
long GetDataFileSize(const char* name);

bool MakeDirectory(const char* name);
bool DeleteDataFile(const char* name);
// Removes an empty folder.
bool RemoveDataFolder(const char* name);

// The per-user data folder: $XDG_DATA_HOME (default ~/.local/share), made when
// missing, then the company folder, then the game folder. 1 when the final folder
// exists or was made; 0 when a folder could not be made, when there is no home,
// or when the kernel's major version is below lowestMajor. outPath receives the
// path reached.
int MakeAppDataFolder(std::string& outPath, const char* company, const char* game, int lowestMajor);

class OLogFile;
// Where profiles and top scores live: the per-user data folder
// Tarnwhistle/LanternDusk, or, when it cannot be made, "PROFILES" in the data
// folder (made when missing). The fallback is logged when a log is given, and
// notMade (when given) receives the per-user folder that could not be made
// (empty when it is used).
std::string ChooseProfileFolder(OLogFile* log, std::string* notMade = nullptr);
// Whether files can be made in the folder (it is one, and writable).
bool IsWritableFolder(const std::string& path);
// The path from the root: a relative one is taken from the current folder.
std::string WholePath(const std::string& path);

#pragma once
// The blitters (whole-pixel and sub-pixel) exist in more than one build of the same routines: a
// portable one (SSE2 on x86-64) and one for processors with AVX2. The fastest
// the processor runs is chosen on first use; tests and benches may pick another
// to check or time it.

namespace blit {

enum class Path { Portable, Avx2 };
inline constexpr Path kAllPaths[] = {Path::Portable, Path::Avx2};

// True when this build has the path and the processor runs it.
bool PathAvailable(Path path);
// Selects the path; false (and nothing changes) when it is not available.
bool UsePath(Path path);
Path CurrentPath();
const char* PathName(Path path);

}  // namespace blit

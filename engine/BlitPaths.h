#pragma once
// The blitters (whole-pixel and sub-pixel) exist in more than one build of the same routines: a
// portable one (SSE2 on x86-64), the same turning mirrored rows round with SSSE3
// byte shuffles, one for processors with AVX2, and one for those that also have
// AVX-512 VBMI (its byte permutes turn mirrored runs round). The fastest the
// processor runs is chosen on first use; tests and benches may pick another to
// check or time it.

namespace blit {

enum class Path { Portable, Ssse3, Avx2, Avx512Vbmi };
inline constexpr Path kAllPaths[] = {Path::Portable, Path::Ssse3, Path::Avx2, Path::Avx512Vbmi};

// True when this build has the path and the processor runs it.
bool PathAvailable(Path path);
// Selects the path; false (and nothing changes) when it is not available.
bool UsePath(Path path);
Path CurrentPath();
const char* PathName(Path path);

}  // namespace blit

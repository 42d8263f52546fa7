// A stand-in for the online score service's library: every entry point the
// binding looks up, each remembering how it was called, for the binding's tests.
#include <cstring>

extern "C" {

// What the test reads back: calls of the announcing and naming entries.
int stub_gameNewCalls = 0;
int stub_lastMode = -1;
int stub_lastLevel = -1;
char stub_lastName[64] = {};

int QvxScoreInit(int, int, const char*) { return 1; }
int QvxScoreFInit() { return 1; }
int QvxScoreSendLookIsPresent() { return 0; }
int QvxScoreSend() { return 0; }
int QvxScoreLook() { return 0; }
int QvxScoreClear() { return 0; }
int QvxScoreHScoreNumbGet() { return 0; }
int QvxScoreComplNumbGet() { return 0; }
int QvxScoreValGet() { return 0; }
int QvxScoreNameGet() { return 0; }
int QvxScoreNameSet(int, int, const char* name) {
  std::strncpy(stub_lastName, name ? name : "", sizeof stub_lastName - 1);
  return 1;
}
int QvxScoreLastNameGet() { return 0; }
int QvxScoreGameNew3(const char*, int, int mode) {
  ++stub_gameNewCalls;
  stub_lastMode = mode;
  return 1;
}
int QvxScoreLvlNew(int level) {
  stub_lastLevel = level;
  return 1;
}
int QvxScoreGameLifesGet() { return 0; }
int QvxScoreGameLifesAdd() { return 0; }
int QvxScoreGameScoreAdd(int) { return 0; }
int QvxScoreGameLifesSet() { return 0; }
int QvxScoreGameScoreSet() { return 0; }
int QvxScoreGameScoreGet() { return 0; }
int QvxScoreGameSave(int) { return 1; }
int QvxScoreGameLoad(int, int) { return 0; }
int QvxScoreGameEndOk() { return 7; }
}

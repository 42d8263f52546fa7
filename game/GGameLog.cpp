/*
 * Writes a game's events to an HTML log and keeps the portal client's game and level calls in a
 * matching order. OnGameStart copies any earlier "GameLog.html" into "LOGS" under a name built
 * from the start time, then reopens it and writes the header. Each event handler formats its own
 * text and hands it to WriteRow, which adds the row number, times, score, lives and target count
 * and flushes the file. OnGameEnd writes the footer and closes the file. Separately, StartGame,
 * EndGame, StartLevel and EndLevel step portalState_ and insert any start or end call the portal
 * has not yet seen.
 */
#include "game/GGameLog.h"

#include <filesystem>
#include <string>

#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGrid.h"
#include "game/GPortalClient.h"
#include "game/GStatistics.h"
#include "platform/ReadableFile.h"

namespace {

struct CubeNames {
  const char* colour;
  const char* kind;
};

// Null cubes become the text "NULL", so the format never gets a null pointer for a %s.
CubeNames Names(const GCube* cube) {
  if (cube == nullptr) return {"NULL", "NULL"};
  return {ColourName(cube->GetColour()), CubeKindName(cube->GetKind())};
}

struct CellFacts {
  int column;
  int row;
  const char* direction;
  const char* colour;
};

// A null cell gives column and row -1 and "NULL" texts.
CellFacts Facts(const GCell* cell) {
  if (cell == nullptr) return {-1, -1, "NULL", "NULL"};
  return {cell->GetColumn(), cell->GetRow(), DirectionName(cell->GetDirection()), ColourName(cell->GetColour())};
}

// Its first %s is the page title, followed by six date and time numbers; "100%%" prints a literal
// percent sign.
constexpr const char* kHeader =
    "<html>\n"
    "    <head>\n"
    "        <META HTTP-EQUIV=\"Content-Type\" content=\"text/html\" charset=\"windows-1251\">\n"
    "        <title>%s - Pellucrest&copy</title>\n"
    "        <style content=\"text/css\">\n"
    "        body{\n"
    "            background:#DDDDDD;\n"
    "        };\n"
    "        .CHeader{\n"
    "            background:#BBBBBB;\n"
    "            margin:0px;\n"
    "        };\n"
    "        td{\n"
    "            background:#EEEEEE;\n"
    "            border: 1px solid #AAAAAA;\n"
    "            margin:0px;\n"
    "        };\n"
    "        h1{\n"
    "            color: #000000;\n"
    "            font-family:Verdana;\n"
    "            font-size: 14px;\n"
    "            font-weight: bold;\n"
    "            text-decoration: none;\n"
    "        };\n"
    "        span{\n"
    "            color: #000000;\n"
    "            font-family:Verdana;\n"
    "            font-size: 12px;\n"
    "            font-weight: normal;\n"
    "            text-decoration: none;\n"
    "        };\n"
    "        </style>\n"
    "    </head>\n"
    "    <body>\n"
    "        <table align=\"center\" width=\"100%%\" cellspacing=\"1\" cellpadding=\"1\">\n"
    "             <tr>\n"
    "                <td align=\"left\" colspan=\"8\"><span>Game Started: %d.%.2d.%.2d %.2d:%.2d:%.2d</span></td>\n"
    "             </tr>\n"
    "             <tr>\n"
    "                <td width=\"50\" height=\"20\" align=\"center\" class=\"CHeader\"><h1>#</h1></td>\n"
    "                <td width=\"100\" align=\"center\" class=\"CHeader\"><h1>Game Time</h1></td>\n"
    "                <td width=\"100\" align=\"center\" class=\"CHeader\"><h1>Level Time</h1></td>\n"
    "                <td width=\"300\" align=\"center\" class=\"CHeader\"><h1>Event</h1></td>\n"
    "                <td width=\"100\" align=\"center\" class=\"CHeader\"><h1>Scores</h1></td>\n"
    "                <td width=\"50\" align=\"center\" class=\"CHeader\"><h1>Lives</h1></td>\n"
    "                <td width=\"50\" align=\"center\" class=\"CHeader\"><h1>Cells</h1></td>\n"
    "                <td width=\"50\" align=\"center\" class=\"CHeader\"><h1>Result</h1></td>\n"
    "            </tr>\n";

// Eleven conversions in order: row number, game hours:minutes:seconds, level
// hours:minutes:seconds, event text, score, lives, cells left, and the result word.
constexpr const char* kRow =
    "        <tr>\n"
    "            <td width=\"50\" height=\"30\" align=\"center\" class=\"CCell\">\n"
    "                   <span>%d</span>\n"
    "            </td>\n"
    "            <td width=\"100\" align=\"center\">\n"
    "                   <span>%.2d:%.2d:%.2d</span>\n"
    "            </td>\n"
    "            <td width=\"100\" align=\"center\">\n"
    "            <span>%.2d:%.2d:%.2d</span>\n"
    "            </td>\n"
    "            <td align=\"left\">\n"
    "                   <span>%s</span>\n"
    "            </td>\n"
    "            <td width=\"100\" align=\"center\">\n"
    "            <span>%d</span>\n"
    "            </td>\n"
    "            <td width=\"50\" align=\"center\">\n"
    "            <span>%d</span>\n"
    "            </td>\n"
    "            <td width=\"50\" align=\"center\">\n"
    "            <span>%d</span>\n"
    "            </td>\n"
    "            <td width=\"50\" align=\"center\">\n"
    "                   <span>%s</span>\n"
    "            </td>\n"
    "        </tr>\n";

// Takes the six date and time numbers of the finish, in the same order as the header.
constexpr const char* kFooter =
    "            <tr>\n"
    "                <td align=\"left\" colspan=\"8\">\n"
    "                    <span>Game Finish: %d.%.2d.%.2d %.2d:%.2d:%.2d</span>\n"
    "                </td>\n"
    "            </tr>\n"
    "        </table>\n"
    "    </body>\n"
    "    </html>\n";

}  // namespace

// Only OnGameEnd writes the footer; a log closed here ends without one.
GGameLog::~GGameLog() {
  if (file_) std::fclose(file_);
}

// An injected clock takes precedence over the system's local time, which is read with the POSIX
// localtime_r.
std::tm GGameLog::Now() const {
  if (clock_) return clock_();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// With a folder set, "GameLog.html" becomes "<folder>/GameLog.html"; with none, the name is used
// as is.
std::string GGameLog::PathOf(const char* name) const {
  return folder_.empty() ? std::string(name) : folder_ + "/" + name;
}

// Gives 0 for every word while no counter block is set, so rows and portal calls still work
// without statistics.
int32_t GGameLog::Counter(int word) const { return counters_ ? counters_[word] : 0; }

int GGameLog::OnGameStart() {
  // A second start while a log is open returns 0 and leaves that log untouched.
  if (file_) return 0;
  rows_ = 0;
  const std::tm t = Now();
  std::error_code ec;
  // Errors go into ec and are not checked, so a folder that cannot be made does not stop the log
  // from opening.
  std::filesystem::create_directories(PathOf("LOGS"), ec);
  char name[96];
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1; "%.2d" pads to two digits,
  // so January is written as "01".
  std::snprintf(name, sizeof name, "LOGS/%d.%.2d.%.2d_%.2d.%.2d.%.2d.html", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  // The earlier log is copied before it is reopened, so the copy keeps the previous game. A failed
  // copy is swallowed by ec.
  if (std::filesystem::exists(PathOf("GameLog.html"), ec))
    std::filesystem::copy_file(PathOf("GameLog.html"), PathOf(name), std::filesystem::copy_options::overwrite_existing,
                               ec);
  file_ = platform::OpenWritableStream(PathOf("GameLog.html"), false);
  // When the open fails, every later WriteRow returns 0 and writes nothing.
  if (file_ == nullptr) return 0;
  std::fprintf(file_, kHeader, "LanternDusk", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
               t.tm_sec);
  // Each write is flushed, so the file on disk holds every row written so far.
  std::fflush(file_);
  return 1;
}

void GGameLog::OnGameEnd() {
  if (file_ == nullptr) return;
  const std::tm t = Now();
  std::fprintf(file_, kFooter, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::fclose(file_);
  file_ = nullptr;
}

// rows_ is incremented before printing, so the first row is numbered 1. The times are milliseconds
// split into hours, minutes and seconds: 3723000 gives 3723000/3600000 = 1, 123000/60000 = 2 and
// 3000/1000 = 3, so it prints 01:02:03.
int GGameLog::WriteRow(const char* text, bool ok) {
  if (file_ == nullptr) return 0;
  ++rows_;
  const int32_t game = Counter(GStatistics::kGameTimeMs);
  const int32_t level = Counter(GStatistics::kLevelTimeMs);
  // Without a grid, the cells column shows 0.
  const int targets = grid_ ? grid_->CountTargets() : 0;
  std::fprintf(file_, kRow, rows_, game / 3600000, game % 3600000 / 60000, game % 60000 / 1000, level / 3600000,
               level % 3600000 / 60000, level % 60000 / 1000, text, Counter(GStatistics::kLevelScore),
               Counter(GStatistics::kLives), targets, ok ? "OK" : "FAILED");
  std::fflush(file_);
  return 1;
}

// Returns 0 without a counter block. snprintf reports the length it wanted, so the text is cut to
// what fitted in the 2048-byte buffer: a wanted length of 3000 keeps 2047 characters.
int GGameLog::WriteStatistics() {
  if (counters_ == nullptr) return 0;
  std::string text(2048, '\0');
  const char* gap = "<br/>                  - ";
  // Eleven conversions: the user name first, then ten counters in the order of the arguments
  // below.
  const std::string format = std::string("Statistic for User %s, Level %d :") + gap + "Scores: %d" + gap +
                             "Shots: %d" + gap + "Recharges: %d" + gap + "Droped Colors: %d" + gap +
                             "Cubes Returning to Gun: %d" + gap + "Cube Explodes: %d" + gap + "Cell Explodes: %d" +
                             gap + "Cube to Cube Hits: %d" + gap + "Cube to Cell Hits: %d<br/>";
  const int n = std::snprintf(text.data(), text.size(), format.c_str(), userName_.c_str(),
                              counters_[GStatistics::kLevel], counters_[GStatistics::kLevelScore],
                              counters_[GStatistics::kShots], counters_[GStatistics::kGunSwaps],
                              counters_[GStatistics::kColoursDropped], counters_[GStatistics::kCubesReturned],
                              counters_[GStatistics::kCubeExplosions], counters_[GStatistics::kTargetsBurned],
                              counters_[GStatistics::kCubeMoves], counters_[GStatistics::kCubeHits]);
  // A formatting error writes no row.
  if (n < 0) return 0;
  text.resize(std::min(static_cast<size_t>(n), text.size() - 1));
  return WriteRow(text.c_str(), true);
}

// The level number goes into the text, and ok picks OK or FAILED in the result column.
void GGameLog::OnLevelStart(int16_t level, int16_t ok) {
  char text[256];
  std::snprintf(text, sizeof text, "User %s started new level #%d", userName_.c_str(), level);
  WriteRow(text, ok != 0);
}

// Pause and resume rows always show OK.
void GGameLog::OnPause(int16_t paused) { WriteRow(paused ? "Pause Game" : "Continue Game", true); }

// Ending, winning and losing a level each write the statistics block; the flag is not used.
void GGameLog::OnLevelEnd(int16_t) { WriteStatistics(); }
void GGameLog::OnLevelWon(int16_t) { WriteStatistics(); }
void GGameLog::OnLevelLost(int16_t) { WriteStatistics(); }

// The first cube and the combo count are ignored; only the exploding cube and its cell are
// written.
void GGameLog::OnCubeExploded(GCube*, GCube* exploding, GCell* cell, int16_t ok, int32_t) {
  const CubeNames c = Names(exploding);
  const CellFacts f = Facts(cell);
  char text[256];
  std::snprintf(text, sizeof text, "Cube(%s, %s) exloded at Cell(X: %d, Y: %d, Direction: %s)", c.colour, c.kind,
                f.column, f.row, f.direction);
  WriteRow(text, ok != 0);
}

void GGameLog::OnCellBurned(GCube* cube, GCell* cell, int16_t burned, int32_t combo) {
  const CubeNames c = Names(cube);
  const CellFacts f = Facts(cell);
  char text[256];
  // burned picks between two formats that take the same arguments, and it also sets the result
  // column.
  std::snprintf(text, sizeof text,
                burned ? "Cube(%s, %s) in group of %d cubes burned Cell(X: %d,Y: %d, %s, %s)"
                       : "Cube(%s, %s) in group of %d cubes can't burn Cell(X: %d,Y: %d, %s, %s)",
                c.colour, c.kind, combo, f.column, f.row, f.direction, f.colour);
  WriteRow(text, burned != 0);
}

// taken sets the result column.
void GGameLog::OnCubeReturned(GCube* cube, int16_t taken) {
  const CubeNames c = Names(cube);
  char text[128];
  std::snprintf(text, sizeof text, "Cube(%s, %s) returned to Gun", c.colour, c.kind);
  WriteRow(text, taken != 0);
}

void GGameLog::OnCubeHitCube(GCube* moving, GCube* hit, GCell* movingCell, GCell* hitCell, int16_t ok) {
  const CubeNames a = Names(moving), b = Names(hit);
  const CellFacts fa = Facts(movingCell), fb = Facts(hitCell);
  char text[320];
  std::snprintf(text, sizeof text,
                "Cube(%s, %s) at Cell(X: %d, Y: %d Direction: %s) hit Cube(%s, %s) at Cell(X: %d, Y: %d Direction: %s)",
                a.colour, a.kind, fa.column, fa.row, fa.direction, b.colour, b.kind, fb.column, fb.row, fb.direction);
  WriteRow(text, ok != 0);
}

void GGameLog::OnCubeMoved(GCube* cube, GCell* from, GCell* to, int16_t ok) {
  const CubeNames c = Names(cube);
  const CellFacts a = Facts(from), b = Facts(to);
  char text[320];
  std::snprintf(text, sizeof text,
                "Cube(%s, %s) at Cell(X: %d, Y: %d Direction: %s)        moved to Cell(X: %d, Y: %d Direction: %s))",
                c.colour, c.kind, a.column, a.row, a.direction, b.column, b.row, b.direction);
  WriteRow(text, ok != 0);
}

void GGameLog::OnShot(GCell* cell, GCube* cube, int16_t ok) {
  const CubeNames c = Names(cube);
  const CellFacts f = Facts(cell);
  char text[256];
  std::snprintf(text, sizeof text, "Cube(%s, %s) shooted from the Cell(X: %d, Y: %d, Direction: %s)", c.colour, c.kind,
                f.column, f.row, f.direction);
  WriteRow(text, ok != 0);
}

void GGameLog::OnGunRecharged(GCube* wasFront, GCube* nowFront, int16_t ok) {
  const CubeNames a = Names(wasFront);
  // The second cube's names are read only when the first cube is non-null; otherwise both halves
  // print "NULL".
  const CubeNames b = wasFront ? Names(nowFront) : CubeNames{"NULL", "NULL"};
  char text[256];
  std::snprintf(text, sizeof text, "Gun recharged from Cube(%s, %s) to Cube(%s, %s)", a.colour, a.kind, b.colour,
                b.kind);
  WriteRow(text, ok != 0);
}

void GGameLog::OnColorDropped(int32_t colour, int16_t ok) {
  char text[128];
  // The colour number is written by its ColourName text.
  std::snprintf(text, sizeof text, "%s color droped from the field", ColourName(colour));
  WriteRow(text, ok != 0);
}

// If a level is open, it is ended first, which moves the state to kPortalLevelEnded; that state
// then ends the old game. So from kPortalLevel the portal hears LevelEnd, GameEnd and then
// GameStart. From kPortalNone or kPortalGameEnded, only GameStart is sent.
void GGameLog::StartGame() {
  if (portalState_ == kPortalGame) return;
  if (portalState_ == kPortalLevel) EndLevel(u"userRequest", lastLevel_);
  if (portalState_ == kPortalLevel || portalState_ == kPortalLevelEnded) EndGame();
  portal::GameStart(0.0, u"timed");
  portalState_ = kPortalGame;
}

// Any open level is closed before the game ends; calling EndGame again after that sends nothing
// more.
void GGameLog::EndGame() {
  if (portalState_ == kPortalLevel) EndLevel(u"userRequest", lastLevel_);
  if (portalState_ == kPortalGameEnded) return;
  portal::GameEnd(0.0, u"timed", static_cast<double>(Counter(GStatistics::kLevelScore)), u"userRequest");
  portalState_ = kPortalGameEnded;
}

// -1 stands for the statistics' current level. An open level is ended with "userRequest" before
// the new one starts, and lastLevel_ keeps the level that such an implicit end reports.
void GGameLog::StartLevel(int32_t level) {
  if (level == -1) level = Counter(GStatistics::kLevel);
  if (portalState_ == kPortalLevel) EndLevel(u"userRequest", lastLevel_);
  portalState_ = kPortalLevel;
  char number[16];
  std::snprintf(number, sizeof number, "%d", level);
  portal::LevelStart(0.0, number, u"normal");
  lastLevel_ = Counter(GStatistics::kLevel);
}

// Does nothing once the level has ended. When only a game is open, a level start is sent first.
// After a game has ended, StartGame and StartLevel are sent first, so every LevelEnd follows a
// matching start. In that case StartLevel sees kPortalGame and does not recurse.
void GGameLog::EndLevel(const char16_t* reason, int32_t level) {
  if (level == -1) level = Counter(GStatistics::kLevel);
  if (portalState_ == kPortalLevelEnded) return;
  if (portalState_ == kPortalGame) StartLevel(level);
  if (portalState_ == kPortalGameEnded) {
    StartGame();
    StartLevel(level);
  }
  portalState_ = kPortalLevelEnded;
  char number[16];
  std::snprintf(number, sizeof number, "%d", level);
  // The score sent is the statistics' level score, 0 without counters.
  portal::LevelEnd(0.0, number, u"normal", static_cast<double>(Counter(GStatistics::kLevelScore)), reason);
}

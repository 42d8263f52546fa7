/*
 * Converts text boards to a live GGrid and back for the game tests. ParseCell and CellChar map
 * cell characters both ways, and ParseKind and KindChar do the same for cube letters.
 * TestBoard::Build tokenises the rows, initialises the grid with its record, rule and listener,
 * creates the cells and cubes, and leaves the grid waiting for a shot. RunUntil then drives it
 * frame by frame, finishing every animation at once. RecordingListener logs each grid event as a
 * string, keeps the lost cubes and deletes them on destruction; cubes that burn are deleted by
 * OnBurnStep or BurnAll.
 */
#include "BoardText.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace boardtext {

// Each record starts empty with no direction, and only targets get a colour: 'a'..'f' become 0..5.
// Any other character throws invalid_argument. baseKind copies the final kind.
GCellRecord ParseCell(char c) {
  GCellRecord r;
  r.kind = kCellEmpty;
  r.direction = kDirNone;
  switch (c) {
    case '.': break;
    case '#': r.kind = kCellBlack; break;
    case 'o': r.kind = kCellHole; break;
    case '*': r.kind = kCellBonus; break;
    case '^': r.kind = kCellWay; r.direction = kDirUp; break;
    case '>': r.kind = kCellWay; r.direction = kDirRight; break;
    case 'v': r.kind = kCellWay; r.direction = kDirDown; break;
    case '<': r.kind = kCellWay; r.direction = kDirLeft; break;
    default:
      if (c >= 'a' && c <= 'f') {
        r.kind = kCellTarget;
        r.colour = c - 'a';
      } else {
        throw std::invalid_argument(std::string("bad cell ") + c);
      }
  }
  r.baseKind = r.kind;
  return r;
}

char CellChar(const GCell* cell) {
  switch (cell->GetKind()) {
    case kCellEmpty: return '.';
    case kCellBlack: return '#';
    case kCellHole: return 'o';
    case kCellBonus: return '*';
    case kCellTarget: return static_cast<char>('a' + cell->GetColour());
    // The clamp keeps the index inside the five characters: directions above 4 print '?' and
    // negatives print '^'.
    case kCellWay: return "^>v<?"[std::clamp(cell->GetDirection(), 0, 4)];
    default: return '?';
  }
}

// A letter's position in this string is its cube kind number.
static const char kKindLetters[] = "GSRKLIWBUXZ";

int32_t ParseKind(char c) {
  // Searching only the 11 letters keeps the terminating zero from matching, so ParseKind('\0')
  // throws too.
  const char* p = std::char_traits<char>::find(kKindLetters, 11, c);
  if (!p) throw std::invalid_argument(std::string("bad cube ") + c);
  return static_cast<int32_t>(p - kKindLetters);
}

// Kinds outside 0..kCubeSteelWall print '?'.
char KindChar(int32_t kind) { return kind >= 0 && kind <= kCubeSteelWall ? kKindLetters[kind] : '?'; }

// The caller owns the returned cube until the grid takes it.
GCube* NewCube(int32_t kind, int32_t colour) {
  GCubeDescriptor d;
  d.kind = kind;
  d.colour = static_cast<uint8_t>(colour);
  GCube* cube = new GCube();
  cube->Init(d, nullptr, nullptr, nullptr);
  return cube;
}

// Cubes handed over by OnCubeLost are owned here.
RecordingListener::~RecordingListener() {
  for (GCube* cube : lost) delete cube;
}

static std::string Name(const GCube* cube) {
  if (!cube) return "-";
  // Appended, not added: GCC 12 at -O3 misreads the sum as an overlapping copy.
  std::string name(1, KindChar(cube->GetKind()));
  name += std::to_string(cube->GetColour());
  return name;
}

void RecordingListener::OnCubeBlocked(GCube* moving, GCube* blocking) {
  events.push_back("blocked " + Name(moving) + " " + Name(blocking));
}
void RecordingListener::OnCubeStep(GCube* cube, GCell*) { events.push_back("step " + Name(cube)); }
// Takes ownership; the destructor deletes the cube.
void RecordingListener::OnCubeLost(GCube* cube) {
  events.push_back("lost " + Name(cube));
  lost.push_back(cube);
}
void RecordingListener::OnBonusCell(GCell*) { events.push_back("bonuscell"); }
void RecordingListener::OnCubeRest(GCube* cube, GCell*) { events.push_back("rest " + Name(cube)); }
void RecordingListener::OnEmptyCellHit(GCell* cell) {
  events.push_back(std::string("emptyhit ") + CellChar(cell));
}
void RecordingListener::OnCubeFallen(GCube* cube) { events.push_back("fallen " + Name(cube)); }
void RecordingListener::OnBurnStep() {
  // As the rules engine does: start burning, and drop what has burnt.
  for (GCube*& entry : grid_->BurnList()) {
    // Empty slots and cubes already burning are skipped.
    if (!entry || entry->GetState() == kCubeBurning) continue;
    if (entry->GetState() == kCubeBurnt || entry->GetState() == kCubeGone) {
      // A burnt or gone cube leaves the grid and is freed, and its slot is nulled so later passes
      // skip it.
      grid_->RemoveCube(entry);
      delete entry;
      entry = nullptr;
    } else {
      entry->Burn();
    }
  }
}
void RecordingListener::OnTurnReset() { events.push_back("turnreset"); }
void RecordingListener::OnReady() { events.push_back("ready"); }

// Counts the events that start with the prefix, since rfind at 0 is a starts-with test: "step"
// matches "step G0".
int RecordingListener::Count(const std::string& prefix) const {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// The listener holds a reference to gridPtr, so it sees &grid once the body sets it, after every
// member is built.
TestBoard::TestBoard() : listener(gridPtr) { gridPtr = &grid; }

// Runs in the body, so it happens before any member is destroyed.
TestBoard::~TestBoard() { grid.Clear(); }

void TestBoard::Build(const std::vector<std::string>& rows) {
  std::vector<std::vector<std::string>> tokens;
  for (const std::string& row : rows) {
    std::istringstream in(row);
    std::vector<std::string> line;
    std::string token;
    while (in >> token) line.push_back(token);
    tokens.push_back(line);
  }
  // The width comes from the first row, and at() throws out_of_range when no rows are given.
  record.width = static_cast<uint16_t>(tokens.at(0).size());
  record.height = static_cast<uint16_t>(tokens.size());
  rule.SetRecord(&record);
  // The record must be set on the rule before the grid is initialised. A failed init throws, so no
  // cells are built.
  if (!grid.Init(&record, &rule, &listener)) throw std::runtime_error("grid init");
  grid.SetSoundHook([this](int e) { sounds.push_back(e); });
  grid.SetKillReturned(record.KillReturned);
  grid.SetDelays(record.DelayRepaintBefore, record.DelayRepaintAfter, record.DelayBeforeSphericalMove);
  for (int row = 0; row < record.height; ++row) {
    // Every row must have as many tokens as the first.
    if (tokens[row].size() != record.width) throw std::invalid_argument("ragged board");
    for (int column = 0; column < record.width; ++column) {
      std::string t = tokens[row][column];
      // A cube on an empty cell may leave out the cell.
      if (t[0] >= 'A' && t[0] <= 'Z') t = "." + t;
      GCell* cell = new GCell();
      cell->Init(ParseCell(t[0]), nullptr, nullptr, nullptr, nullptr);
      cell->SetColumnRow(static_cast<int16_t>(column), static_cast<int16_t>(row));
      cell->SetState(kCellShown);
      // Slots are numbered row by row: row * width + column.
      grid.SetCell(row * record.width + column, cell);
      if (t.size() > 1) {
        // The third character is the colour digit. "aK2" is a target of colour 0 under a sticky
        // cube of colour 2, and "G" alone gives colour 0.
        int32_t colour = t.size() > 2 ? t[2] - '0' : 0;
        grid.PutCube(NewCube(ParseKind(t[1]), colour), column, row);
      }
    }
  }
  grid.SetState(kGridWaitShot);
}

// Builds the inverse of Build's input: an empty cell under a cube drops its '.', so ". G0" reads
// back as "G0".
std::vector<std::string> TestBoard::Text() const {
  std::vector<std::string> rows;
  for (int row = 0; row < grid.GetHeight(); ++row) {
    std::string line;
    for (int column = 0; column < grid.GetWidth(); ++column) {
      std::string token(1, CellChar(grid.CellAt(column, row)));
      if (const GCube* cube = grid.CubeAt(column, row)) {
        if (token == ".") token.clear();
        token += KindChar(cube->GetKind());
        token += static_cast<char>('0' + cube->GetColour());
      }
      if (column) line += ' ';
      line += token;
    }
    rows.push_back(line);
  }
  return rows;
}

void TestBoard::FinishAnimations() {
  // Cubes are gathered first and finished in a second pass, so finishing one cannot change which
  // cubes the loop visits.
  std::vector<GCube*> cubes;
  for (int i = 0; i < grid.GetSlotCount(); ++i) {
    if (GCube* cube = grid.CubeAt(i)) cubes.push_back(cube);
    if (GCell* cell = grid.CellAt(i)) {
      if (cell->GetState() == kCellAppearing || cell->GetState() == kCellDisappearing) cell->OnAnimationFinished();
    }
  }
  for (GCube* cube : cubes) {
    int32_t s = cube->GetState();
    if (s == kCubeAppearing || s == kCubeMoving || s == kCubeRepainting || s == kCubeBurning ||
        s == kCubeDisappearing)
      cube->OnAnimationFinished();
  }
}

bool TestBoard::RunUntil(int32_t state, int frames) {
  // The state is checked before each frame, so a grid already in the state runs no frames.
  for (int i = 0; i < frames && grid.GetState() != state; ++i) {
    FinishAnimations();
    grid.Update();
  }
  return grid.GetState() == state;
}

int TestBoard::Shoot(int column, int row, int32_t kind, int32_t colour) {
  GCube* cube = NewCube(kind, colour);
  // A nonzero answer means the grid took the cube; otherwise it is deleted here.
  int taken = grid.Shoot(cube, grid.CellAt(column, row));
  if (!taken) delete cube;
  return taken;
}

bool TestBoard::PlayShot(int column, int row, int32_t kind, int32_t colour) {
  if (!Shoot(column, row, kind, colour)) return false;
  return RunUntil(kGridGroups);
}

void TestBoard::BurnAll() {
  // At most 50 waves bound the loop. Each wave frees everything queued to burn, moves the next
  // bomb list up when the current one is empty, and stops once no bombs are left.
  for (int wave = 0; wave < 50; ++wave) {
    for (GCube*& entry : grid.BurnList()) {
      if (!entry) continue;
      grid.RemoveCube(entry);
      delete entry;
      entry = nullptr;
    }
    grid.BurnList().clear();
    if (grid.BombList().empty() && !grid.NextBombList().empty()) {
      grid.BombList() = grid.NextBombList();
      grid.NextBombList().clear();
    }
    if (grid.BombList().empty()) return;
    grid.ExplodeBombs();
  }
}

}  // namespace boardtext

// The board's visual layer over the sample data's GAME pictures and animations:
// the layout of the 13 x 13 board, hit-testing and hover, the visuals following
// their models, the clip pools and the launcher visual, on a headless engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/GRandom.h"
#include "engine/GRClip.h"
#include "engine/OBitmap.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"
#include "game/GBackgroundObject.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGameResources.h"
#include "game/GGrid.h"
#include "game/GLevelLoader.h"
#include "game/GLevelRecord.h"
#include "game/GObjectFactory.h"
#include "game/GVCell.h"
#include "game/GVGun.h"
#include "game/GVisualSpace.h"
#include "particles/GParticleDepot.h"

namespace {

// Side of the square board: 13 x 13 = 169 cells.
constexpr int kSide = 13;

struct VisualFixture : ::testing::Test {
  // The store is opened by a relative name, so the working directory moves to the build's data
  // folder and is restored in the destructor. Alerts are captured for every test, the game
  // resources singleton is initialised with the store, and a 13 x 13 grid is set up for the
  // visuals.
  VisualFixture() {
    saved = std::filesystem::current_path();
    std::filesystem::current_path(std::string(LD_BINARY_DIR) + "/data");
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    store.reset(CreateGraphicsResources("800x600/GAME", 10, 0));
    GGameResources::Instance()->Init(nullptr, store.get(), nullptr, nullptr, nullptr);
    space = std::make_unique<GVisualSpace>();
    space->Init(store.get());
    record.width = kSide;
    record.height = kSide;
    grid = std::make_unique<GGrid>();
    grid->Init(&record, nullptr, nullptr);
  }
  // Teardown runs in reverse order: the grid before the visual space, then the singleton, the
  // alert hook and the working directory.
  ~VisualFixture() override {
    grid.reset();  // the visuals give their clips back to the pools
    space.reset();
    GGameResources::Destroy();
    SetAlertHook(nullptr);
    std::filesystem::current_path(saved);
  }

  GCell* AddCell(int index, GCellRecord r) {
    // Each cell gets a fresh GVCell twin in the fixture's visual space and shares the fixture's
    // random state.
    auto* cell = new GCell();
    cell->Init(r, nullptr, &random, new GVCell(), space.get());
    grid->SetCell(index, cell);
    return cell;
  }
  // Every cell empty and grey of colour index % 6.
  void FillBoard() {
    for (int i = 0; i < kSide * kSide; ++i) {
      GCellRecord r;
      r.kind = r.baseKind = kCellEmpty;
      r.colour = static_cast<uint8_t>(i % 6);
      AddCell(i, r);
    }
  }
  GCube* AddCube(int index, int32_t kind, uint8_t colour) {
    GCube* cube = NewCube(kind, colour);
    grid->PutCube(cube, index);
    return cube;
  }
  // Creates a cube with its GVCube twin but does not place it; tests that use it directly delete
  // it themselves.
  GCube* NewCube(int32_t kind, uint8_t colour) {
    auto* cube = new GCube();
    GCubeDescriptor d;
    d.kind = kind;
    d.colour = colour;
    cube->Init(d, nullptr, new GVCube(), space.get());
    return cube;
  }
  // A launcher over the queue, standing at the pointer (300, 200).
  void PlaceLauncher(GVGun& gun, OClip& hint, OClip& marker, std::vector<GCube*>& queue,
                     std::vector<GFlight>& flights) {
    // The helper uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop when Init
    // fails.
    gun.Setup(space.get(), &hint, &marker, [](GCube*) {});
    ASSERT_EQ(gun.Init(&queue, &flights), 1);
    gun.MoveTo(300, 200);
    gun.RebuildClips();
  }
  // Returns the model's twin as its visual type; a twin of any other type gives null.
  static GVCell* V(GCell* c) { return dynamic_cast<GVCell*>(c->GetTwin()); }
  static GVCube* V(GCube* c) { return dynamic_cast<GVCube*>(c->GetTwin()); }
  int Find(const char* name) { return store->FindBitmap(name, 0, -1); }
  // Runs frames until the check holds; false when it never does.
  template <typename F>
  bool RunUntil(F done, GCell* cell, GCube* cube, int frames = 300) {
    // The check runs before each frame, so a check that is already true runs no frames. The result
    // is the check after the last frame.
    for (int i = 0; i < frames && !done(); ++i) {
      if (cell) cell->Update();
      if (cube) cube->Update();
    }
    return done();
  }

  std::filesystem::path saved;
  std::vector<std::string> alerts;
  std::unique_ptr<OGraphicsResources> store;
  std::unique_ptr<GVisualSpace> space;
  GLevelRecord record;
  std::unique_ptr<GGrid> grid;
  // Random state shared by pointer with every cell the fixture creates.
  uint32_t random = 7;
};

TEST_F(VisualFixture, CachedPicturesFollowTheirBaseAtTheirStride) {
  GGameResources& res = *GGameResources::Instance();
  // Each getter returns its block's base index plus colour times the block's stride. Generic
  // colour 2 at +8 gives a stride of 4, sphere colour 5 at +120 a stride of 24, repainter colour 1
  // at +6 a stride of 6, highlight colour 2 at +6 a stride of 3, and grey colour 4 at +4 a stride
  // of 1.
  EXPECT_EQ(res.GetGenericCube(2), Find("CUBE_GENERIC") + 8);
  EXPECT_EQ(res.GetSphericCube(5), Find("Sphere_Blue_gor") + 120);
  EXPECT_EQ(res.GetRepainterCube(1), Find("Electric_Blue") + 6);
  EXPECT_EQ(res.GetArrow(kDirLeft), Find("ARROW_UP") + 9);
  EXPECT_EQ(res.GetColorCellHighlight(2), Find("CELL_COLOR_HI") + 6);
  EXPECT_EQ(res.GetGrayCell(4), Find("CELL_GRAY") + 4);
  // Every stepped picture exists in the store (the last of each block).
  for (int16_t last : {res.GetGenericCube(5), res.GetSphericCube(5), res.GetRepainterCube(5), res.GetStickyCube(5),
                       res.GetColorCell(5), res.GetGenericCubeShadow(5), res.GetSphericCubeShadow(5)})
    EXPECT_NE(store->GetBitmap(last + (last == res.GetSphericCube(5) ? 23 : 0)), nullptr) << last;
  // The base index looked up by name is kept in the cache.
  EXPECT_EQ(res.GetCached(GGameResources::kGeneric), Find("CUBE_GENERIC"));
  // Init forgets the cache; an unknown name is looked up again each time.
  res.Init(nullptr, store.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(res.GetCached(GGameResources::kGeneric), -1);
  alerts.clear();
  // Head and face come from the same picture block, head frame 2 at +2 and the face at +3. The
  // unknown name raises exactly one alert.
  EXPECT_EQ(res.GetPharaohHead(2), Find("PHARAO_HEAD") + 2);
  EXPECT_EQ(res.GetPharaohFace(), Find("PHARAO_HEAD") + 3);
  EXPECT_LT(res.Find("NO_SUCH_PICTURE"), 0);
  EXPECT_EQ(alerts, std::vector<std::string>{"Cannot find bitmap NO_SUCH_PICTURE"});
}

TEST(GameResourcesTest, WithoutOptionsOrAGameTheHelpAnswersAreEmpty) {
  // With nothing initialised, help presence answers -2, and both text queries clear the stale text
  // they are given.
  GGameResources* res = GGameResources::Instance();
  res->Init(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(res->IsHelpPresented(3), -2);
  WString text("stale");
  res->GetObjectText(text, 0, -1, 0);
  EXPECT_TRUE(text.IsEmpty());
  text = WString("stale");
  res->GetObjectDescription(text, -1, 3, 1);
  EXPECT_TRUE(text.IsEmpty());
  GGameResources::Destroy();
}

TEST(GameResourcesTest, HelpKeyMaps) {
  struct Case {
    // Cube kinds 0 to 10 map to a help index equal to the kind, and cell kinds follow from 11
    // (cell 2 is 13, cell 5 is 16). Cube 11 and cell 6 have no help entry and give -1. A cube of
    // -1 marks an entry for a cell.
    int cube, cell, frames, index;
  } cases[] = {{0, 0, 1, 0}, {2, 0, 6, 2},  {7, 0, 6, 7},   {8, 0, 4, 8},  {9, 0, 5, 9},
               {10, 0, 1, 10}, {-1, 2, 5, 13}, {-1, 5, 1, 16}, {-1, 6, 1, -1}, {11, 0, 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(GGameResources::GetHelpPictureFrameCount(c.cube, c.cell), c.frames) << c.cube << " " << c.cell;
    EXPECT_EQ(GGameResources::GetHelpIndex(c.cube, c.cell), c.index) << c.cube << " " << c.cell;
  }
  int cube = 0, cell = 0;
  // The reverse lookup fills 65535 for the side that has no object. An unknown index returns 0 and
  // sets both sides to 65535.
  EXPECT_EQ(GGameResources::GetHelpObject(13, cube, cell), 1);
  EXPECT_EQ(cube, 65535);
  EXPECT_EQ(cell, 2);
  EXPECT_EQ(GGameResources::GetHelpObject(4, cube, cell), 1);
  EXPECT_EQ(cube, 4);
  EXPECT_EQ(GGameResources::GetHelpObject(17, cube, cell), 0);
  EXPECT_EQ(cube, 65535);
  EXPECT_EQ(cell, 65535);
}

TEST_F(VisualFixture, AnimationLoaderReadsTheScrambledFilesAndRefusesMissingOnes) {
  GAnimationBuilder a;
  // A known file loads with more than ten key frames. A missing file fails with both loaders, and
  // so does a null builder.
  EXPECT_EQ(GGameResources::LoadGameAnimation(&a, "bomb_cube.xml"), 1);
  EXPECT_GT(a.GetKeyFrameCount(), 10);
  EXPECT_EQ(GGameResources::LoadGameAnimation(&a, "no_such.xml"), 0);
  EXPECT_EQ(GGameResources::LoadInterfaceAnimation(&a, "no_such.xml"), 0);
  EXPECT_EQ(GGameResources::LoadGameAnimation(nullptr, "bomb_cube.xml"), 0);
}

TEST_F(VisualFixture, ThirteenByThirteenBoardIsLaidOutFromTheOrigin) {
  // The origin sits at (140, 60) and each cell is 40 pixels square, so cell i is at (140 + 40 x
  // column, 60 + 40 x row). Cell 0's centre is (160, 80), and the corner cell 168 is at (620,
  // 540).
  FillBoard();
  GCube* corner = AddCube(kSide * kSide - 1, kCubeGeneric, 3);
  ASSERT_EQ(space->Build(grid.get()), 1);
  int ox = 0, oy = 0;
  space->GetOrigin(ox, oy);
  EXPECT_EQ(ox, 140);
  EXPECT_EQ(oy, 60);
  for (int i : {0, 1, 13, 14, 168}) {
    int x = 0, y = 0;
    V(grid->CellAt(i))->GetPos(x, y);
    EXPECT_EQ(x, 140 + (i % kSide) * 40) << i;
    EXPECT_EQ(y, 60 + (i / kSide) * 40) << i;
  }
  float cx = 0, cy = 0;
  V(grid->CellAt(0))->GetCenter(cx, cy);
  EXPECT_FLOAT_EQ(cx, 160);
  EXPECT_FLOAT_EQ(cy, 80);
  float x = 0, y = 0;
  V(corner)->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 140 + 12 * 40);
  EXPECT_FLOAT_EQ(y, 60 + 12 * 40);
  // Clip coordinates are fixed point with 8 fractional bits, and the shadow sits 10 pixels left of
  // the cube.
  EXPECT_EQ(V(corner)->GetClip()->x, static_cast<int32_t>(x * 256));
  EXPECT_EQ(V(corner)->GetShadowClip()->x, V(corner)->GetClip()->x - 10 * 256);
  // Every cell takes a layer-0 clip, and the single cube takes one clip in each of layers 1 and 2.
  EXPECT_EQ(space->CountBusy(0), kSide * kSide);
  EXPECT_EQ(space->CountBusy(2), 1);
  EXPECT_EQ(space->CountBusy(1), 1);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(VisualFixture, CellsShowThePictureOfTheirKind) {
  GGameResources& res = *GGameResources::Instance();
  struct Case {
    int32_t kind;
    int colour, direction;
    int picture;
    const char* animation;
  } cases[] = {
      {kCellEmpty, 3, 4, res.GetGrayCell(3), "simple_cell.xml"},
      {kCellWay, 0, kDirDown, res.GetArrow(kDirDown), "arrow_cell.xml"},
      {kCellBonus, 0, 4, res.GetFireCell(), "firebonus_cell.xml"},
      {kCellTarget, 5, 4, res.GetColorCell(5), "target_cell.xml"},
      {kCellHole, 0, 4, res.GetHoleCell(), "simple_cell.xml"},
  };
  int index = 0;
  for (const Case& c : cases) {
    GCellRecord r;
    r.kind = r.baseKind = c.kind;
    r.colour = static_cast<uint8_t>(c.colour);
    r.direction = c.direction;
    GCell* cell = AddCell(index++, r);
    // A clip's frame holds the picture index in fixed point, picture x 256.
    EXPECT_EQ(V(cell)->GetClip()->frame, c.picture * 256) << int(c.kind);
    EXPECT_EQ(V(cell)->GetAnimationName(), c.animation) << int(c.kind);
  }
  // A target cell also glows, in the highlight picture of its colour.
  GVCell* target = V(grid->CellAt(3));
  ASSERT_NE(target->GetGlowClip(), nullptr);
  EXPECT_EQ(target->GetGlow(), 3);
  EXPECT_EQ(target->GetGlowClip()->frame >> 8, res.GetColorCellHighlight(5));
  // The one target cell's glow takes one layer-3 clip.
  EXPECT_EQ(space->CountBusy(3), 1);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(VisualFixture, HitTestFindsTheCellUnderThePointEdgesIncluded) {
  // Hit-testing needs the cells to be shown, so all of them are set shown after building.
  FillBoard();
  space->Build(grid.get());
  for (int i = 0; i < kSide * kSide; ++i) grid->CellAt(i)->SetState(kCellShown);
  struct Case {
    int x, y, index;
  } cases[] = {{140, 60, 0}, {179, 99, 0}, {180, 60, 1}, {140, 100, 13}, {619, 539, 154},
               {659, 579, 168}, {139, 60, -1}, {140, 59, -1}, {660, 300, -1}, {300, 580, -1}};
  for (const Case& c : cases) {
    GCell* hit = space->HitTest(c.x, c.y);
    EXPECT_EQ(hit ? grid->IndexOf(hit) : -1, c.index) << c.x << "," << c.y;
  }
  // A hidden cell is never hit.
  V(grid->CellAt(0))->GetClip()->visible = 0;
  EXPECT_EQ(space->HitTest(150, 70), nullptr);
}

TEST_F(VisualFixture, HoverHighlightsOnlyACellThatAcceptsAShot) {
  // Hovering moves the highlight from cell to cell, so only one shown cell is highlighted at a
  // time.
  FillBoard();
  space->Build(grid.get());
  GCell* a = grid->CellAt(20);
  GCell* b = grid->CellAt(21);
  a->SetState(kCellShown);
  b->SetState(kCellShown);
  space->Hover(a);
  EXPECT_EQ(V(a)->GetVisualState(), kVCellHighlighted);
  space->Hover(b);
  EXPECT_EQ(V(a)->GetVisualState(), kVCellUnhighlighted);
  EXPECT_EQ(V(b)->GetVisualState(), kVCellHighlighted);
  // A cell that does not accept a shot clears every highlight.
  GCell* idle = grid->CellAt(22);
  idle->SetState(kCellIdle);
  space->Hover(idle);
  EXPECT_NE(V(b)->GetVisualState(), kVCellHighlighted);
  EXPECT_NE(V(idle)->GetVisualState(), kVCellHighlighted);
  space->Hover(nullptr);
  EXPECT_NE(V(b)->GetVisualState(), kVCellHighlighted);
}

TEST_F(VisualFixture, CellAppearsAndReportsTheEndToItsModel) {
  FillBoard();
  GCell* cell = grid->CellAt(0);
  // Setting the model's state drives the visual's state. When the appear animation ends, the
  // visual moves the model to shown at full opacity; after disappearing it moves it to idle. The
  // gone state hides the clip at once.
  cell->SetState(kCellAppearing);
  EXPECT_EQ(V(cell)->GetVisualState(), kVCellAppear);
  EXPECT_TRUE(RunUntil([&] { return cell->GetState() == kCellShown; }, cell, nullptr));
  EXPECT_EQ(V(cell)->GetVisualState(), kVCellNormal);
  EXPECT_EQ(V(cell)->GetClip()->opacity, 255);
  cell->SetState(kCellDisappearing);
  EXPECT_TRUE(RunUntil([&] { return cell->GetState() == kCellIdle; }, cell, nullptr));
  cell->SetState(kCellGone);
  EXPECT_EQ(V(cell)->GetVisualState(), kVCellGone);
  EXPECT_EQ(V(cell)->GetClip()->visible, 0);
}

TEST_F(VisualFixture, CubeKindsChooseTheirPictureAnimationAndShadow) {
  GGameResources& res = *GGameResources::Instance();
  struct Case {
    int32_t kind;
    uint8_t colour;
    int picture;
    const char* animation;
    bool shadow;
  } cases[] = {
      {kCubeGeneric, 1, res.GetGenericCube(1), "simple_cube.xml", true},
      {kCubeSpherical, 2, res.GetSphericCube(2), "spherical_cube.xml", true},
      {kCubeRepainter, 3, res.GetRepainterCube(3), "repaint_cube.xml", true},
      {kCubeSticky, 4, res.GetStickyCube(4), "stick_cube.xml", true},
      {kCubeGlass, 0, res.GetGlassAnimation(), "glass_cube.xml", false},
      {kCubeImmovable, 0, res.GetImmovableCube(), "stationar_cube.xml", false},
      {kCubeWoody, 5, res.GetWoodyCube(), "simple_cube.xml", true},
      {kCubeBomb, 0, res.GetBombCube(), "bomb_cube.xml", false},
      {kCubeGlued, 5, res.GetStickyCube(5), "glued_cube.xml", false},
      {kCubeBonus, 0, res.GetFireCube(), "firebonus_cube.xml", false},
      {kCubeSteelWall, 0, res.GetSteelCube(), "simple_cube.xml", false},
  };
  for (const Case& c : cases) {
    // Each cube lives for only one pass of the loop, so its clips go back to the pools at the end
    // of that pass.
    std::unique_ptr<GCube> cube(NewCube(c.kind, c.colour));
    GVCube* v = V(cube.get());
    EXPECT_EQ(v->GetPicture(), c.picture) << c.kind;
    EXPECT_EQ(v->GetAnimationName(), c.animation) << c.kind;
    EXPECT_EQ(v->HasShadow(), c.shadow) << c.kind;
    EXPECT_GT(v->GetAnimator().GetKeyFrameCount(), 0) << c.kind;
    // A cube not yet placed on the board starts in visual state 11 with its clip hidden.
    EXPECT_EQ(v->GetVisualState(), 11) << c.kind;
    EXPECT_EQ(v->GetClip()->visible, 0) << c.kind;
  }
  // The woody cube's shadow is the first colour's.
  std::unique_ptr<GCube> woody(NewCube(kCubeWoody, 5));
  EXPECT_EQ(V(woody.get())->GetShadowClip()->frame >> 8, res.GetGenericCubeShadow(0));
  // Only the woody cube is still alive, so layer 2 holds just its clip.
  EXPECT_EQ(space->CountBusy(2), 1);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(VisualFixture, CubeSlidesToItsCellAndTellsItsModel) {
  FillBoard();
  GCube* cube = AddCube(0, kCubeGeneric, 0);
  space->Build(grid.get());
  // A speed of 8 moves the cube 8 pixels per update.
  space->SetCubeMoveSpeed(8);
  cube->SetState(kCubeAppearing);
  ASSERT_TRUE(RunUntil([&] { return cube->GetState() == kCubeIdle; }, nullptr, cube));
  EXPECT_EQ(V(cube)->GetClip()->visible, 1);
  EXPECT_EQ(V(cube)->GetShadowClip()->visible, 1);
  GCell* far = grid->CellAt(3);
  cube->MoveTo(far);
  // Moving from cell 0 to cell 3 covers 120 pixels. One update takes x from 140 to 148, and 15
  // updates in all end at 140 + 3 x 40 = 260, within the 40-frame limit, with the shadow 10 pixels
  // to the left.
  EXPECT_EQ(V(cube)->GetVisualState(), 5);
  float x = 0, y = 0;
  cube->Update();
  V(cube)->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 148);
  EXPECT_FLOAT_EQ(y, 60);
  ASSERT_TRUE(RunUntil([&] { return cube->GetState() == kCubeStopped; }, nullptr, cube, 40));
  V(cube)->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 260);
  EXPECT_FLOAT_EQ(y, 60);
  EXPECT_EQ(V(cube)->GetShadowClip()->x, (260 - 10) * 256);
}

TEST_F(VisualFixture, CubeWhoseTargetIsItsPositionPlaysNoMoveLabel) {
  FillBoard();
  GCube* cube = AddCube(0, kCubeGeneric, 0);
  space->Build(grid.get());
  cube->SetState(kCubeAppearing);
  ASSERT_TRUE(RunUntil([&] { return cube->GetState() == kCubeIdle; }, nullptr, cube));
  const int32_t before = V(cube)->GetAnimator().GetCurrentKeyFrame();
  // Moving the visual to the cell it already stands on enters the moving state but plays no move
  // animation: the current key frame is unchanged.
  V(cube)->MoveTo(grid->CellAt(0)->GetTwin());
  EXPECT_EQ(V(cube)->GetVisualState(), 5);
  EXPECT_EQ(V(cube)->GetAnimator().GetCurrentKeyFrame(), before);
}

TEST_F(VisualFixture, PoolsRunOutPerLayerWithAnAlert) {
  std::vector<OClip*> taken;
  // Layer 1 hands out kLayerSlots clips with no alert. The next request gets null and one alert,
  // while layer 2 still has clips.
  for (int i = 0; i < GVisualSpace::kLayerSlots; ++i) taken.push_back(space->TakeClip(1));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(space->TakeClip(1), nullptr);
  EXPECT_EQ(alerts, std::vector<std::string>{"Gun Error: All clips in layer is busy!"});
  EXPECT_NE(space->TakeClip(2), nullptr);  // other layers are unaffected
  // A freed clip is handed out again on the next request.
  space->FreeClip(taken[7], 1);
  EXPECT_EQ(space->TakeClip(1), taken[7]);
  alerts.clear();
  // Bad layers for a take or a free each raise their own alert, in call order: the two takes, the
  // plain free in layer 4 and the rotating free in layer 6. Freeing a clip that never came from a
  // pool raises the last one. The bad call does not free taken[0].
  EXPECT_EQ(space->TakeClip(4), nullptr);
  EXPECT_EQ(space->TakeRotatingClip(3), nullptr);
  space->FreeClip(taken[0], 4);
  space->FreeRotatingClip(nullptr, 6);
  OClip stranger;
  space->FreeClip(&stranger, 0);
  EXPECT_EQ(alerts, (std::vector<std::string>{"Gun Error: Incorrect param in TakeCLip!",
                                              "Gun Error: Incorrect param in TakeCLip!",
                                              "Grid Error: cannot free clip in layer! Incorrect layer",
                                              "Gun Error: cannot free clip in layer! Incorrect layer",
                                              "Grid Error: cannot free clip in layer!"}));
  // Layer 5 holds kRotatingLayerSlots rotating clips and runs out on its own, while layer 4 still
  // has clips.
  for (int i = 0; i < GVisualSpace::kRotatingLayerSlots; ++i) ASSERT_NE(space->TakeRotatingClip(5), nullptr);
  EXPECT_EQ(space->TakeRotatingClip(5), nullptr);
  EXPECT_NE(space->TakeRotatingClip(4), nullptr);
}

TEST_F(VisualFixture, LauncherCubesDrawShadowsFirstThenByDrawLayer) {
  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  OEngine engine;
  engine.Init(nullptr, store.get(), &clips, &dirty);
  // Attaching the space puts its pooled clips into the engine's draw list, whose order is checked
  // below.
  space->AttachClips(&engine);
  GRClip* cube[3];
  GRClip* shadow[3];
  for (int i = 0; i < 3; ++i) {
    shadow[i] = space->TakeRotatingClip(4);
    cube[i] = space->TakeRotatingClip(5);
  }
  // Layers 7, 2 and 5 sort the three pairs as 1, 2, 0 in the draw order.
  const int layers[] = {7, 2, 5};
  for (int i = 0; i < 3; ++i) space->SetRotatingLayer(cube[i], shadow[i], layers[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(space->GetRotatingLayer(cube[i]), layers[i]);
  auto at = [&](const OClip* c) { return clips.IndexOf(c); };
  // Every shadow under every cube; within each, lower layers first.
  const int order[] = {1, 2, 0};
  for (int i = 0; i + 1 < 3; ++i) {
    EXPECT_LT(at(shadow[order[i]]), at(shadow[order[i + 1]]));
    EXPECT_LT(at(cube[order[i]]), at(cube[order[i + 1]]));
  }
  // The last shadow (pair 0, layer 7) comes before the first cube (pair 1, layer 2), so every
  // shadow is drawn under every cube.
  EXPECT_LT(at(shadow[0]), at(cube[1]));
  // The run stays one block of the list.
  int lo = NUM_CLIPS, hi = -1;
  for (int i = 0; i < clips.Count(); ++i)
    if (space->GetRotatingLayer(clips[i]) >= 0) lo = std::min(lo, i), hi = std::max(hi, i);
  // All rotating clips lie in one contiguous run of kRotatingSlots entries.
  EXPECT_EQ(hi - lo + 1, GVisualSpace::kRotatingSlots);
  space->RemoveClips();
}

TEST_F(VisualFixture, BoardDrawsOnAHeadlessEngine) {
  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  OEngine engine;
  engine.Init(nullptr, store.get(), &clips, &dirty);
  space->AttachClips(&engine);
  space->AttachClips(&engine);  // once only
  // The pools, the face and the head.
  EXPECT_EQ(clips.Count(), GVisualSpace::kPlainSlots + GVisualSpace::kRotatingSlots + 2);
  FillBoard();
  AddCube(30, kCubeBomb, 0);
  space->Build(grid.get());
  for (int i = 0; i < kSide * kSide; ++i) grid->CellAt(i)->SetState(kCellShown);
  ORect all(0, 0, 799, 599);
  // A whole-screen dirty draw of the full board and one bomb cube succeeds. RemoveClips then takes
  // every clip back out of the engine's list.
  EXPECT_TRUE(engine.DrawDirty(all, 0, 0));
  space->RemoveClips();
  EXPECT_EQ(clips.Count(), 0);
}

// The launcher's cubes draw with rotating clips: the engine prepares them
// before it composes the frame, so a cube turned by 45 degrees shows on
// screen as a diamond reaching past the unturned square's sides.
TEST_F(VisualFixture, ARotatedLauncherCubeIsPreparedAndDrawn) {
  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  OEngine engine;
  engine.Init(nullptr, store.get(), &clips, &dirty);
  std::unique_ptr<OSysBitmap> target(CreateSysBitmap(800, 600, 24));
  ASSERT_NE(target, nullptr);
  // Kept locked, so the pixels can be read between frames.
  target->LockBits();
  engine.SetTarget(target.get());
  // A black background, cleared every frame, makes any unpainted pixel sum to 0.
  engine.SetBackgroundColour(0);
  engine.SetClearBackground(1);
  space->AttachClips(&engine);
  std::vector<GCube*> queue{NewCube(kCubeGeneric, 2)};
  std::vector<GFlight> flights;
  GVGun gun;
  OClip hint, marker;
  ASSERT_NO_FATAL_FAILURE(PlaceLauncher(gun, hint, marker, queue, flights));
  // The front queued cube draws with a rotating clip whose angle the test sets directly.
  auto* clip = dynamic_cast<GRClip*>(V(queue[0])->GetClip());
  ASSERT_NE(clip, nullptr);
  // Sums a pixel's three channels, so 0 means background.
  auto pixel = [&](int x, int y) {
    const uint8_t* p = target->GetBits() + y * target->GetPitch() + x * 3;
    return static_cast<int>(p[0]) + p[1] + p[2];
  };
  // The cube's centre is half a cell from its top left at the pointer.
  const int cx = 320, cy = 220;
  for (int angle : {0, 45}) {
    clip->angle = angle;
    ORect all(0, 0, 799, 599);
    EXPECT_TRUE(engine.DrawDirty(all, 0, 0)) << angle;
    EXPECT_GT(pixel(cx, cy), 0) << angle;
    // The square's side is 17 pixels from the centre, the diamond's tip 24.
    if (angle == 0) {
      // A point 21 pixels out lies between the square's side and the diamond's tip, so it is
      // background only while the cube is unturned.
      EXPECT_EQ(pixel(cx + 21, cy), 0);
    } else {
      EXPECT_GT(pixel(cx + 21, cy), 0);
      // The turned clip's screen rectangle is recomputed to more than 44 pixels wide.
      EXPECT_GT(clip->screenRect.right - clip->screenRect.left, 44);
    }
  }
  space->RemoveClips();
  target->UnlockBits();
  delete queue[0];
}

// A bonus cell shimmers after a short random delay for as long as it stays a
// bonus cell; a burnt-out fire ends the shimmer.
TEST_F(VisualFixture, ABonusCellShimmersUntilItsKindChanges) {
  // Seeding the particle depot with 1 makes the shimmer's delay repeatable.
  GParticleDepot depot;
  depot.Init(store.get());
  depot.SeedRandom(1);
  GCellRecord r;
  r.kind = r.baseKind = kCellBonus;
  auto cell = std::make_unique<GCell>();
  ASSERT_EQ(cell->Init(r, &depot, &random, new GVCell(), space.get()), 1);
  auto* v = dynamic_cast<GVCell*>(cell->GetTwin());
  // A bonus cell gets an idle effect at Init. The effect stays empty for 1 to 9 depot updates,
  // then emits and keeps emitting while the cell remains a bonus cell.
  GParticlesPerformer* shimmer = v->GetIdleEffect();
  ASSERT_NE(shimmer, nullptr);
  int ticks = 0;
  for (; shimmer->IsEmpty() && ticks < 20; ++ticks) depot.Update();
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 9);
  for (int i = 0; i < 100; ++i) depot.Update();
  EXPECT_TRUE(shimmer->IsEmitting());
  // Emptying the cell drops its idle effect and stops the emission.
  cell->MakeEmpty();
  EXPECT_EQ(v->GetIdleEffect(), nullptr);
  EXPECT_FALSE(shimmer->IsEmitting());
  EXPECT_TRUE(alerts.empty()) << alerts.front();
  cell.reset();
}

TEST_F(VisualFixture, LauncherDrawsThreeQueuedCubesBesideThePointer) {
  std::vector<GCube*> queue;
  std::vector<GFlight> flights;
  // The front cube is spherical and the other three are generic, in colours 0 to 3.
  for (int i = 0; i < 4; ++i) queue.push_back(NewCube(i == 0 ? kCubeSpherical : kCubeGeneric, static_cast<uint8_t>(i)));
  GVGun gun;
  OClip hint, marker;
  std::vector<GCube*> arrived;
  gun.Setup(space.get(), &hint, &marker, [&](GCube* c) { arrived.push_back(c); });
  ASSERT_EQ(gun.Init(&queue, &flights), 1);
  // Init gives the hint clip the LBL_HINT picture.
  EXPECT_EQ(hint.frame >> 8, Find("LBL_HINT"));
  gun.MoveTo(300, 200);
  gun.RebuildClips();
  float x = 0, y = 0;
  // The front cube's top left sits at the pointer. The second is offset (47, 46) from it, the
  // third a further (20, 20), and the fourth is hidden. All four use rotating clips in layer 5;
  // the front has draw layer 224 and the second 192.
  V(queue[0])->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 300);
  EXPECT_FLOAT_EQ(y, 200);
  V(queue[1])->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 347);
  EXPECT_FLOAT_EQ(y, 246);
  V(queue[2])->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 367);
  EXPECT_FLOAT_EQ(y, 266);
  EXPECT_EQ(V(queue[3])->GetClip()->visible, 0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(V(queue[i])->IsRotating()) << i;
  EXPECT_EQ(space->CountBusy(5), 4);
  EXPECT_EQ(V(queue[0])->GetLayer(), 224);
  EXPECT_EQ(V(queue[1])->GetLayer(), 192);

  // Over a board cell the front cube sits on it with the marker; leaving the
  // board brings it back to the pointer.
  FillBoard();
  space->Build(grid.get());
  // Over a cell, the front cube's top left moves to the cell's (140, 60) and the marker to the
  // cell's centre x, 160 in fixed point. The shadow offset is -4 there and -6 back at the pointer
  // for this spherical cube.
  EXPECT_EQ(gun.HoverCell(grid->CellAt(0)), 1);
  EXPECT_EQ(gun.GetState(), kVGunOverCell);
  V(queue[0])->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 140);
  EXPECT_FLOAT_EQ(y, 60);
  EXPECT_EQ(marker.visible, 1);
  EXPECT_EQ(marker.x, 160 * 256);
  EXPECT_EQ(V(queue[0])->GetShadowX(), -4);
  EXPECT_EQ(gun.HoverCell(nullptr), 1);
  EXPECT_EQ(gun.IsOverBoard(), 0);
  EXPECT_EQ(marker.visible, 0);
  V(queue[0])->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 300);
  EXPECT_FLOAT_EQ(y, 200);
  EXPECT_EQ(V(queue[0])->GetShadowX(), -6);  // spherical

  // While shooting a hover changes nothing, not even leaving the board...
  gun.HoverCell(grid->CellAt(0));
  gun.SetState(kVGunShooting);
  EXPECT_EQ(gun.HoverCell(nullptr), 0);
  EXPECT_EQ(gun.GetState(), kVGunShooting);
  // While shooting, each hover returns 0 and leaves the state and the hidden marker alone, but the
  // last hovered cell, cell 5, is remembered.
  EXPECT_EQ(gun.HoverCell(grid->CellAt(5)), 0);
  EXPECT_EQ(gun.GetState(), kVGunShooting);
  EXPECT_EQ(marker.visible, 0);
  // ...but once the shot has ended the front cube goes to the cell last hovered.
  gun.SetState(kVGunReady);
  // Back in ready, the front cube's top left is the remembered cell's centre less half a cell, and
  // the marker shows at that centre.
  float cx = 0, cy = 0;
  grid->CellAt(5)->GetTwin()->GetCenter(cx, cy);
  EXPECT_EQ(gun.IsOverBoard(), 1);
  EXPECT_EQ(marker.visible, 1);
  EXPECT_EQ(marker.x, static_cast<int32_t>(cx * 256));
  V(queue[0])->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, cx - GVisualSpace::kCellSize / 2);
  EXPECT_FLOAT_EQ(y, cy - GVisualSpace::kCellSize / 2);
  // Off the board meanwhile, it comes back to the pointer.
  gun.SetState(kVGunShooting);
  gun.HoverCell(nullptr);
  gun.SetState(kVGunReady);
  EXPECT_EQ(gun.IsOverBoard(), 0);
  EXPECT_EQ(marker.visible, 0);
  V(queue[0])->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 300);
  EXPECT_FLOAT_EQ(y, 200);
  // Once the queue is empty, the launcher refuses a hover.
  for (GCube* c : queue) delete c;
  queue.clear();
  EXPECT_EQ(gun.HoverCell(grid->CellAt(5)), 0);  // an empty launcher
}

// A level won or lost turns the launcher's hover off (the clock stops, then
// the shot is done) and brings it back to ready: the cell the pointer rests
// on shows no hover look any more, neither its highlight nor the marker.
TEST_F(VisualFixture, ALauncherWhoseHoverGoesOffLeavesNoHoverLookOnTheBoard) {
  // Both hover-off states run through the same sequence on a shown cell.
  FillBoard();
  space->Build(grid.get());
  GCell* cell = grid->CellAt(5);
  cell->SetState(kCellShown);
  for (int off : {kVGunHoverOff, kVGunHoverOffQuiet}) {
    SCOPED_TRACE(off);
    std::vector<GCube*> queue = {NewCube(kCubeGeneric, 0), NewCube(kCubeGeneric, 1)};
    std::vector<GFlight> flights;
    GVGun gun;
    OClip hint, marker;
    ASSERT_NO_FATAL_FAILURE(PlaceLauncher(gun, hint, marker, queue, flights));
    // Aimed at the cell, as the pointer's move there does, and shot.
    ASSERT_EQ(gun.HoverCell(cell), 1);
    space->Hover(cell);
    EXPECT_EQ(marker.visible, 1);
    EXPECT_EQ(V(cell)->GetVisualState(), kVCellHighlighted);
    gun.SetState(kVGunShooting);
    // Shooting, then the hover-off state, then ready must hide the marker and drop the cell's
    // highlight.
    gun.SetState(off);
    gun.SetState(kVGunReady);
    EXPECT_EQ(marker.visible, 0);
    EXPECT_NE(V(cell)->GetVisualState(), kVCellHighlighted);
    // Each pass owns its two cubes and deletes them.
    for (GCube* c : queue) delete c;
  }
}

TEST_F(VisualFixture, ReturningCubeReaimsSpeedsUpAndLandsAtTheFront) {
  std::vector<GCube*> queue{NewCube(kCubeGeneric, 0)};
  std::vector<GFlight> flights;
  GVGun gun;
  std::vector<GCube*> arrived;
  std::vector<int> landedIn;
  // The arrival callback records each cube and the visual state it is in at the moment it lands.
  gun.Setup(space.get(), nullptr, nullptr, [&](GCube* c) {
    arrived.push_back(c);
    landedIn.push_back(V(c)->GetVisualState());
  });
  gun.Init(&queue, &flights);
  // The launcher stands at (400, 500), and the returning cube starts 400 pixels above it at speed
  // 20.
  gun.MoveTo(400, 500);
  GCube* back = NewCube(kCubeGeneric, 2);
  V(back)->SetPos(400, 100);
  GFlight f;
  f.cube = back;
  f.startX = 400;
  f.startY = 100;
  gun.GetReturnPoint(f.targetX, f.targetY);
  f.speed = 20;
  flights.push_back(f);
  // Putting the cube in visual state 6 makes it draw with a rotating clip.
  V(back)->SetVisualState(6);
  EXPECT_TRUE(V(back)->IsRotating());
  // One update moves the flight 20 pixels, taking startY from 100 to 120.
  gun.Update();
  EXPECT_FLOAT_EQ(flights[0].startY, 120);
  // Each launcher move during the flight re-aims the cube and adds 1 to its speed, from 20 to 21
  // to 22. The next update then moves it 22 pixels, to 142.
  gun.MoveTo(400, 500);
  EXPECT_FLOAT_EQ(flights[0].speed, 21);
  gun.MoveTo(400, 500);
  EXPECT_FLOAT_EQ(flights[0].speed, 22);
  gun.Update();
  EXPECT_FLOAT_EQ(flights[0].startY, 142);
  // At 22 or more pixels per update, the rest of the 400 pixels take well under 40 updates.
  for (int i = 0; i < 40 && !flights.empty(); ++i) gun.Update();
  ASSERT_TRUE(flights.empty());
  EXPECT_EQ(arrived, std::vector<GCube*>{back});
  // It lands in the launcher's landing state, then waits in front, shown.
  EXPECT_EQ(landedIn, std::vector<int>{1});
  ASSERT_EQ(queue.size(), 2u);
  // The landed cube goes to the front of the queue, ahead of the cube already there.
  EXPECT_EQ(queue[0], back);
  EXPECT_EQ(V(back)->GetVisualState(), 10);
  EXPECT_EQ(V(back)->GetClip()->visible, 1);
  for (GCube* c : queue) delete c;
}

}  // namespace

namespace {

// A background object that records what the visual layer asks of it; its rest
// and key-frame value are set by the test as its animation would set them.
struct FakeObject : GBackgroundObject {
  // These fields record the variant and activation calls; atRest and keyValue are what the visual
  // layer reads back.
  int variant = -1;
  bool active = false;
  int activations = 0;
  bool atRest = true;
  int keyValue = 0;
  void SetVariant(int n) override { variant = n; }
  void Activate(bool on) override {
    active = on;
    activations += on ? 1 : 0;
  }
  bool IsAtRest() const override { return atRest; }
  int GetKeyValue() const override { return keyValue; }
};


// The glued cube's help picture wears the colour the board gives the glued
// cube a player first meets: drawn at twice the board's size round the same
// middle, every point of the board's picture has its colour in the help's.
TEST_F(VisualFixture, TheGluedCubesHelpPictureWearsTheColourTheBoardDrawsIt) {
  // Scans the levels in order for the first sticky or glued cube, stopping at the first level that
  // fails to load or after 150 levels.
  GLevelLoader loader;
  loader.Init(nullptr);
  int colour = -1;
  for (int level = 0; colour < 0 && level < 150; ++level) {
    GLevelRecord r;
    if (loader.LoadLevel(level, r, nullptr) != 1) break;
    for (const GCubeDescriptor& c : r.cubes)
      if (colour < 0 && (c.kind == kCubeSticky || c.kind == kCubeGlued)) colour = c.colour;
  }
  ASSERT_GE(colour, 0) << "the campaign has no glued cube";
  std::unique_ptr<GCube> cube(NewCube(kCubeGlued, static_cast<uint8_t>(colour)));
  const OBitmap* board = store->GetBitmap(V(cube.get())->GetPicture());
  std::unique_ptr<OGraphicsResources> screens(CreateGraphicsResources("800x600/INTERFACE", 10, 0));
  ASSERT_NE(screens, nullptr);
  const OBitmap* help = screens->GetBitmap(screens->FindBitmap("HELP_STICKY", 0, -1));
  ASSERT_TRUE(board && help);
  ASSERT_EQ(board->GetPixelSize(), 3);
  ASSERT_EQ(help->GetPixelSize(), 3);
  // The help picture is drawn at twice the board picture's size and centred, so its border is half
  // the width difference. The same offset is used for both axes.
  const int offset = (help->width - 2 * board->width) / 2;
  int covered = 0, matching = 0;
  for (int y = 0; y < board->height; ++y)
    for (int x = 0; x < board->width; ++x) {
      const uint8_t* want = board->GetBits() + y * board->GetPitch() + x * 3;
      // Where the picture has an alpha map, a zero entry counts as drawn. Without one, pure
      // magenta marks an undrawn point.
      const bool opaque = board->GetAlpha() ? board->GetAlpha()[y * board->width + x] == 0
                                            : !(want[0] == 0xFF && want[1] == 0x00 && want[2] == 0xFF);
      if (!opaque) continue;
      ++covered;
      // The help's four points over the board's one, averaged.
      int got[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          for (int k = 0; k < 3; ++k)
            got[k] += help->GetBits()[(offset + 2 * y + dy) * help->GetPitch() + (offset + 2 * x + dx) * 3 + k];
      bool same = true;
      // Each colour channel of the 2 x 2 average must lie within 24 of the board picture's value.
      for (int k = 0; k < 3; ++k) same &= std::abs(got[k] / 4 - want[k]) <= 24;
      matching += same;
    }
  // More than 800 drawn points must be compared.
  EXPECT_GT(covered, 800);
  // The outline's anti-aliased edge may differ a little at the two sizes.
  EXPECT_GT(matching, covered * 9 / 10) << matching << " of " << covered << " points of colour " << colour;
  EXPECT_TRUE(alerts.empty());
}

}  // namespace

TEST_F(VisualFixture, BackgroundObjectsTakeTheVariantAndOnlyTheLastFoundRuns) {
  // The middle slot is left empty.
  FakeObject first, third;
  GBackgroundObject* objects[GVisualSpace::kBackgroundObjects] = {&first, nullptr, &third};
  // Binding with variant 2 gives every bound object that variant and activates only the last
  // non-null one, the third.
  space->BindBackgroundObjects(objects, 2);
  EXPECT_EQ(first.variant, 2);
  EXPECT_EQ(third.variant, 2);
  EXPECT_FALSE(first.active);
  EXPECT_TRUE(third.active);
  EXPECT_TRUE(space->AreBackgroundObjectsRunning());
  // Without a second object, the first is started again whenever it leaves its rest.
  first.atRest = false;
  first.activations = 0;
  space->Update();
  EXPECT_EQ(first.activations, 1);
  // The face stops them all and they stay still.
  space->ShowPharaohFace(GVisualSpace::kMoodSmile);
  EXPECT_FALSE(third.active);
  EXPECT_FALSE(space->AreBackgroundObjectsRunning());
  first.activations = 0;
  space->Update();
  EXPECT_EQ(first.activations, 0);
}

TEST_F(VisualFixture, BackgroundObjectsTakeTurnsWhileTheSecondAllowsIt) {
  // The space's random source, seeded with 7, picks the next object and its repeat count.
  GRandom random(7);
  space->SetRandom(&random);
  FakeObject objects[GVisualSpace::kBackgroundObjects];
  GBackgroundObject* bound[GVisualSpace::kBackgroundObjects];
  for (int i = 0; i < GVisualSpace::kBackgroundObjects; ++i) {
    // A key value of 1 on every object allows the turn to pass.
    objects[i].keyValue = 1;
    bound[i] = &objects[i];
  }
  space->BindBackgroundObjects(bound, 0);
  // The first leaves its rest: it becomes the current one.
  objects[0].atRest = false;
  space->Update();
  EXPECT_EQ(space->GetCurrentBackgroundObject(), 0);
  // Back at rest with no repeats left, another object takes over.
  objects[0].atRest = true;
  space->Update();
  const int next = space->GetCurrentBackgroundObject();
  EXPECT_NE(next, 0);
  ASSERT_GE(next, 0);
  EXPECT_FALSE(objects[0].active);
  EXPECT_TRUE(objects[next].active);
  // It repeats its run 4 to 12 times before the turn passes on.
  int repeats = 0;
  // The loop counts the updates until the turn passes: the 4 to 12 repeats plus the one update
  // that hands it over, hence 5 to 13.
  while (space->GetCurrentBackgroundObject() == next && repeats < 20) {
    space->Update();
    ++repeats;
  }
  EXPECT_GE(repeats, 5);
  EXPECT_LE(repeats, 13);
  // No other object may take a turn: the current one keeps it.
  for (auto& o : objects) o.keyValue = 0;
  objects[1].keyValue = 1;
  const int holder = space->GetCurrentBackgroundObject();
  for (int i = 0; i < 30; ++i) space->Update();
  // The holder keeps the turn, or the turn goes only to object 1, the only object whose key value
  // still allows a turn.
  EXPECT_TRUE(space->GetCurrentBackgroundObject() == holder || space->GetCurrentBackgroundObject() == 1);
}

/*
 * Tests GLayer, a list of OClip pointers that, once attached to an OEngine, sits as one unbroken
 * run in the engine's clip array. The fixture gives the engine its clip and dirty-rectangle
 * arrays, counts its Draw calls, and reads runs back with Run, so each test can check the run's
 * position, order and contents, the repaint areas queued, and how many draws happened while
 * attaching, adding, detaching, resyncing and sorting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GLayer.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"

namespace {

class CountingEngine : public OEngine {
 public:
  // Returns the new count, so tests can check exactly one draw per attach and per add to an
  // attached layer.
  int Draw(int, int, int) override { return ++draws; }
  int draws = 0;
};

// Orders by the raw x value and counts calls, so the empty-layer test can prove no comparison ran.
class ByX : public GLayer::Comparator {
 public:
  int Compare(OClip* a, OClip* b) override {
    ++calls;
    return a->x < b->x ? -1 : (a->x > b->x ? 1 : 0);
  }
  int calls = 0;
};

struct LayerFixture : ::testing::Test {
  // The layer tests read back the clip and dirty arrays that the engine is given here.
  LayerFixture() { engine.Init(nullptr, nullptr, &clips, &dirty); }
  // Copies n consecutive entries starting at from, so a layer's run compares directly with an
  // expected vector.
  std::vector<OClip*> Run(int from, int n) {
    std::vector<OClip*> out;
    for (int i = from; i < from + n; ++i) out.push_back(clips[i]);
    return out;
  }
  OClipArray clips{20};
  ORectArray dirty{20};
  CountingEngine engine;
  OClip a, b, c, other;
};

}  // namespace

TEST_F(LayerFixture, AttachPutsItemsAfterTheListAndOnlyOnce) {
  engine.AddClip(&other);
  GLayer layer;
  layer.Add(&a);
  layer.Add(&b);
  EXPECT_EQ(layer.GetStart(), -1);
  layer.AttachToEngine(&engine);
  // The start is 1 because other already holds index 0; attaching puts the run after the existing
  // clips.
  EXPECT_EQ(layer.GetStart(), 1);
  EXPECT_EQ(Run(0, 3), (std::vector<OClip*>{&other, &a, &b}));
  EXPECT_EQ(engine.draws, 1);
  layer.AttachToEngine(&engine);  // already attached: nothing
  EXPECT_EQ(clips.Count(), 3);
  EXPECT_EQ(engine.draws, 1);
}

TEST_F(LayerFixture, AddToAttachedLayerGoesAfterItsLastItem) {
  GLayer layer;
  layer.Add(&a);
  layer.Add(&b);
  layer.AttachToEngine(&engine);
  engine.AddClip(&other);
  layer.Add(&c);
  EXPECT_EQ(Run(0, 4), (std::vector<OClip*>{&a, &b, &c, &other}));
  EXPECT_EQ(layer.Item(2), &c);
  // Two draws: one from attaching, one from the add.
  EXPECT_EQ(engine.draws, 2);
}

TEST_F(LayerFixture, FirstItemOfAnAttachedEmptyLayerGoesToItsStart) {
  engine.AddClip(&other);
  GLayer layer;
  layer.AttachToEngine(&engine);
  layer.Add(&a);
  EXPECT_EQ(Run(0, 2), (std::vector<OClip*>{&other, &a}));
}

TEST_F(LayerFixture, DetachRemovesTheRunAndRepaintsItsArea) {
  engine.AddClip(&other);
  GLayer layer;
  layer.Add(&a);
  layer.Add(&b);
  layer.AttachToEngine(&engine);
  a.shownAtLastDraw = 1;
  a.lastScreenRect = ORect(1, 2, 3, 4);
  layer.Detach();
  EXPECT_EQ(clips.Count(), 1);
  // Only a was marked as shown, so only its last screen rectangle is queued for repaint.
  EXPECT_EQ(layer.GetStart(), 1);  // still counts as attached
  ASSERT_EQ(dirty.Count(), 1);
  EXPECT_EQ(dirty[0], ORect(1, 2, 3, 4));
  layer.DetachAndClear();
  EXPECT_EQ(layer.Count(), 0u);
}

TEST_F(LayerFixture, ResyncFindsTheRunAgain) {
  GLayer layer;
  layer.Add(&a);
  layer.AttachToEngine(&engine);
  clips.InsertAt(0, &other);
  // The inserted clip shifted the run by one; Resync finds its new start.
  layer.Resync();
  EXPECT_EQ(layer.GetStart(), 1);
}

TEST_F(LayerFixture, SortOrdersLayerAndRunAndRedrawsSwapped) {
  GLayer layer;
  OClip* items[] = {&a, &b, &c};
  // The tests compare positions by x >> 8, so these have whole parts 3, 1 and 2, and sorting gives
  // b, c, a.
  const int xs[] = {3 * 256, 1 * 256, 2 * 256};
  for (int i = 0; i < 3; ++i) {
    items[i]->x = xs[i];
    items[i]->lastX = xs[i];
    items[i]->y = 0;
    items[i]->lastY = 0;
    layer.Add(items[i]);
  }
  engine.AddClip(&other);
  layer.AttachToEngine(&engine);
  ByX byX;
  layer.Sort(&byX);
  EXPECT_EQ(layer.Item(0), &b);
  EXPECT_EQ(layer.Item(1), &c);
  EXPECT_EQ(layer.Item(2), &a);
  EXPECT_EQ(Run(1, 3), (std::vector<OClip*>{&b, &c, &a}));
  EXPECT_EQ(clips[0], &other);
  // Every clip that changed place no longer matches its drawn state.
  for (OClip* clip : {&a, &b, &c}) EXPECT_TRUE(clip->lastX >> 8 != clip->x >> 8 || clip->lastY >> 8 != clip->y >> 8);
}

TEST_F(LayerFixture, SortingAnEmptyLayerCallsNoComparator) {
  GLayer layer;
  ByX byX;
  layer.Sort(&byX);
  EXPECT_EQ(byX.calls, 0);
}

TEST_F(LayerFixture, SwapInvalidatesEvenAtMinusOnePixel) {
  GLayer layer;
  // -200 >> 8 and -100 >> 8 are both -1 with an arithmetic shift, so both clips share the same
  // whole part.
  a.x = -200;  // whole part -1
  a.lastX = -200;
  b.x = -100;
  b.lastX = -100;
  b.y = -1;
  b.lastY = -1;
  layer.Add(&a);
  layer.Add(&b);
  layer.Sort(nullptr);  // the base comparator still swaps
  // The check still holds when the whole part is -1.
  EXPECT_NE(layer.Item(0)->lastX >> 8, layer.Item(0)->x >> 8);
}

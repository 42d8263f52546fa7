#pragma once
// A figure as the screens have them: a static label with the real animated
// look over the sample animation file, which plays each look's stretch in
// eight frames at full speed and ends it on its end label.
#include <gtest/gtest.h>

#include <functional>

#include "controls/GAniStaticLabelAnimator.h"
#include "controls/GStaticLabel.h"
#include "engine/OGraphicsResources.h"
#include "gui/GDialog.h"
#include "gui/GDialogState.h"
#include "gui/GGlobalBase.h"

inline GStaticLabel* MakeWalkingFigure(GGlobalBase* globals, const char* name, int speed = 50) {
  auto* figure = new GStaticLabel;
  figure->SetNameA(name);
  auto* look = new GAniStaticLabelAnimator;
  look->SetXmlFile(WString("800x600/INTERFACE/ANIMATIONS/label_fade.xml"));
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  look->LoadAnimation(globals, store ? store->FindBitmap("CURSOR", 0, -1) : -1, speed);
  figure->SetAnimator(look);
  return figure;
}

inline GAniStaticLabelAnimator* FigureLook(GBaseControl* figure) {
  return figure ? dynamic_cast<GAniStaticLabelAnimator*>(figure->GetAnimator()) : nullptr;
}

// Updates the dialog's state while it is still in it (at most 100 times) and
// checks at every update that it holds only while the figure walks: once the
// figure's stretch has ended the state moves on in that same update. (Whether
// it waited for the end shows in the figure's last frame, which the caller
// checks: the state after may start the figure's next stretch.) The updates.
inline int UpdatesWhileTheFigureWalks(GDialog* d, GBaseControl* figure, const std::function<bool()>& stillIn) {
  int updates = 0;
  while (stillIn() && updates < 100) {
    d->GetState()->OnUpdate();
    ++updates;
    if (stillIn()) {
      EXPECT_EQ(FigureLook(figure)->GetFramesLeft(), 0) << "held after the figure stopped, update " << updates;
    }
  }
  return updates;
}

#pragma once
// One of the game form's animated background objects, as the board's visual
// layer drives them. Their looks live with the screens, above the game, so
// they answer through this.
class GBackgroundObject {
 public:
  virtual ~GBackgroundObject() = default;
  // Picks the object's look for the level's background.
  virtual void SetVariant(int n) = 0;
  // Shows the object and starts its effect, or hides it and stops the effect.
  virtual void Activate(bool on) = 0;
  // The object stands in its resting pose ("stNormal"), done with a run.
  virtual bool IsAtRest() const = 0;
  // The value its current key frame carries; positive lets the objects take
  // turns.
  virtual int GetKeyValue() const = 0;
};

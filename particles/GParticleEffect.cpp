/*
 * Loads particle effect files into a cache of GParticleEffect objects. Load and LoadFromBytes
 * return an effect already read under the same name; otherwise they pass the text to Parse. Parse
 * unscrambles the text, parses it into the shared config node and, when the text holds the
 * ParticleFx section, lets ReadEffect fill a new effect. ReadEffect makes one strategy object for
 * each slot whose name it accepts, and tunes it through ReadTune from six numbers or a picture.
 * Effects stay owned by the cache, so the pointers it returns keep pointing at them.
 */
#include "particles/GParticleEffect.h"

#include <cstring>
#include <string>

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "app/Scrambler.h"
#include "app/StrUtils.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "particles/ParticleMath.h"

namespace {

constexpr const char* kSection = "ParticleFx";

// Key("Total.iTicPass") gives "ParticleFx.Total.iTicPass", and SlotKey("ipAgeStrtg", "tune") gives
// "ParticleFx.SyntaxUnits.ipAgeStrtg.tune".
std::string Key(const char* rest) { return std::string(kSection) + "." + rest; }
std::string SlotKey(const char* slot, const char* rest) {
  return std::string(kSection) + ".SyntaxUnits." + slot + "." + rest;
}

// Pairs of integers as float points; a trailing odd value is ignored.
void ReadPairs(const CfgNode& node, const std::string& key, std::vector<GPointF>& out) {
  std::vector<int32_t> values;
  node.GetIArray(key.c_str(), values);
  // [10, 20, 30] gives the single point (10, 20).
  for (size_t i = 0; i + 1 < values.size(); i += 2)
    out.push_back({static_cast<float>(values[i]), static_cast<float>(values[i + 1])});
}

}  // namespace

GParticleEffect* GParticleEffectCache::Find(const char* path) const {
  if (!path) return nullptr;
  for (auto it = effects_.rbegin(); it != effects_.rend(); ++it)
    if ((*it)->fileName == path) return it->get();
  return nullptr;
}

GParticleEffect* GParticleEffectCache::Load(const char* path) {
  // Nothing loads before resources are set, because ReadTune and ReadEffect look pictures up
  // there.
  if (!resources_ || !path || !*path) return nullptr;
  if (GParticleEffect* known = Find(path)) return known;
  node_.Clear();
  size_t size = 0;
  std::unique_ptr<char[]> text = LoadWholeFile(path, &size);
  if (!text) return nullptr;
  return Parse(path, std::move(text), size);
}

GParticleEffect* GParticleEffectCache::LoadFromBytes(const char* name, const uint8_t* bytes, size_t size) {
  if (!resources_ || !name || !*name || (!bytes && size)) return nullptr;
  if (GParticleEffect* known = Find(name)) return known;
  node_.Clear();
  // The extra byte holds the terminator that Parse writes at text[size].
  std::unique_ptr<char[]> text(new char[size + 1]);
  if (size) std::memcpy(text.get(), bytes, size);
  text[size] = 0;
  return Parse(name, std::move(text), size);
}

GParticleEffect* GParticleEffectCache::Parse(const char* name, std::unique_ptr<char[]> text, size_t size) {
  // Parse writes text[size], so the buffer must hold size + 1 bytes.
  UnscrambleBytes(text.get(), nullptr, size, kParticleFileKey);
  text[size] = 0;
  if (!node_.ParseBuffer(text.get(), size)) return nullptr;
  node_.SetSourceName(name ? name : "");
  // The effect is added before the section check and removed again when the section is missing, so
  // such a file leaves no entry.
  effects_.push_back(std::make_unique<GParticleEffect>());
  GParticleEffect& effect = *effects_.back();
  effect.fileName = name;
  if (!node_.IsObject(kSection)) {
    effects_.pop_back();
    return nullptr;
  }
  ReadEffect(effect);
  return &effect;
}

GParticleEffectCache::TuneKind GParticleEffectCache::ReadTune(const char* slot, int32_t values[6]) {
  const std::string tune = SlotKey(slot, "tune");
  if (node_.IsParam(tune.c_str())) {
    std::vector<int32_t> list;
    node_.GetIArray(tune.c_str(), list);
    // A tune given as a list must hold exactly six numbers; any other count means no tune.
    if (list.size() != 6) return kNoTune;
    for (int i = 0; i < 6; ++i) values[i] = list[static_cast<size_t>(i)];
    return kSixValues;
  }
  // Otherwise a tune object names a picture: its bitmap index goes to values[0] and its frame
  // count to values[1]. A picture that is not found raises an alert and counts as no tune.
  if (!node_.IsObject(tune.c_str())) return kNoTune;
  const std::string label = node_.Get((tune + ".LabelRes").c_str(), "");
  const int32_t frames = node_.GetI((tune + ".NumOfFrames").c_str(), 0);
  const int index = resources_->FindBitmap(label.c_str(), 0, -1);
  if (index < 0) {
    ShowAlert("Can't find particle animation! Check bmi.xls \n Label:" + label + " ");
    return kNoTune;
  }
  values[0] = index;
  values[1] = frames;
  return kPicture;
}

void GParticleEffectCache::ReadEffect(GParticleEffect& effect) {
  effect.iOnesJetNum = node_.GetI(Key("Total.iOnesJetNum").c_str(), 0);
  effect.iBlendMode = node_.GetI(Key("Total.iBlendMode").c_str(), 1);
  effect.iTicPass = node_.GetI(Key("Total.iTicPass").c_str(), 0);
  effect.iLetRndRotation = node_.GetI(Key("Total.iLetRndRotation").c_str(), 1);

  auto named = [this](const char* slot, const char* accepted) {
    std::string name = node_.Get(SlotKey(slot, "name").c_str(), "");
    // Names compare upper-cased, so "LinealScale" matches "LINEALSCALE".
    for (char& c : name) c = static_cast<char>(ToUpper(static_cast<unsigned char>(c)));
    return name == accepted;
  };
  // v is shared by every slot, but each slot reads it only after its own tune wrote it.
  int32_t v[6] = {};

  auto linear = [&](const char* slot, const char* accepted) -> std::unique_ptr<GLinearStrategy> {
    if (!named(slot, accepted)) return nullptr;
    auto s = std::make_unique<GLinearStrategy>();
    const TuneKind kind = ReadTune(slot, v);
    if (kind == kSixValues) s->Set(v);
    if (kind == kPicture) s->SetPicture(v[0], v[1]);
    return s;
  };
  effect.scale = linear("ipScaleStrtg", "LINEALSCALE");
  effect.alpha = linear("ipAlphaStrtg", "LINEALALPHA");
  effect.age = linear("ipAgeStrtg", "LINEALAGE");

  auto shape = [&](const char* slot) -> std::unique_ptr<GJetShapeStrategy> {
    if (!named(slot, "CIRCLE")) return nullptr;
    auto s = std::make_unique<GJShCircle>();
    const TuneKind kind = ReadTune(slot, v);
    if (kind == kSixValues) s->Set(v);
    if (kind == kPicture) {
      // A picture tune for a shape fills the last four of its six values with -1, -1, 0, 0.
      const int32_t t[6] = {v[0], v[1], -1, -1, 0, 0};
      s->Set(t);
    }
    return s;
  };
  effect.beginShape = shape("ipJtShStrtgBeg");
  effect.endShape = shape("ipJtShStrtgEnd");

  if (named("ipColorStrtg", "MONOCHROME")) {
    effect.colour = std::make_unique<GColorStrategy>();
    const TuneKind kind = ReadTune("ipColorStrtg", v);
    if (kind == kSixValues) effect.colour->Build(v[0], v[1], v[2], v[3]);
    // A picture colour tune is built with 255 and -1 as its last two values.
    if (kind == kPicture) effect.colour->Build(v[0], v[1], 255, -1);
  }

  // Movements take no parameters, but their tune is still read.
  auto movement = [&](const char* slot, std::unique_ptr<GSTRTG_Movement> s) {
    ReadTune(slot, v);
    return s;
  };
  // The main slot is tried as a reverse movement, then as a line movement; any other name leaves
  // it empty.
  if (named("ipMainMvmntStrtg", "REVERSEMVMNT"))
    effect.mainMove = movement("ipMainMvmntStrtg", std::make_unique<GSTRTG_ReversMove>());
  else if (named("ipMainMvmntStrtg", "LINEMVMNT"))
    effect.mainMove = movement("ipMainMvmntStrtg", std::make_unique<GSTRTG_DirectMove>());
  if (named("ipFirstAdditionalMvmntStrtg", "GRAVITY"))
    effect.firstMove = movement("ipFirstAdditionalMvmntStrtg", std::make_unique<GSTRTG_GravityMove>());
  if (named("ipSecondAdditionalMvmntStrtg", "VORTEX"))
    effect.secondMove = movement("ipSecondAdditionalMvmntStrtg", std::make_unique<GSTRTG_VortexMove>());
  else if (named("ipSecondAdditionalMvmntStrtg", "TURBULENT"))
    effect.secondMove = movement("ipSecondAdditionalMvmntStrtg", std::make_unique<GSTRTG_TurbulentMove>());

  if (named("ipAnimationStrtg", "CLASSICANIMATION")) {
    effect.animation = std::make_unique<GAnimationStrategy>();
    const TuneKind kind = ReadTune("ipAnimationStrtg", v);
    if (kind != kNoTune) effect.animation->SetFrames(v[0], v[1]);
    effect.animation->SetRandom(node_.GetI(Key("Total.Rnd_X").c_str(), 0),
                                node_.GetI(Key("Total.Offset_X").c_str(), 0));
    // Without allowClipType, the clip type is 3, the same value GParticle::Start uses when there
    // is no animation.
    effect.animation->clipType = allowClipType ? node_.GetI(Key("Total.iClipType").c_str(), 15) : 3;
  }

  ReadPairs(node_, Key("Total.curvedata_B"), effect.curvePoints);
  // The track gets 50 samples when the file gives no count, and track points are cleared before
  // reading.
  effect.EmTrPointQuantity = node_.GetI(Key("Total.EmTrPointQuantity").c_str(), 50);
  effect.trackPoints.clear();
  ReadPairs(node_, Key("Total.EmitterTrack"), effect.trackPoints);

  const std::string shapeKey = Key("Total.FX_ShapeBMP");
  if (node_.IsParam(shapeKey.c_str())) {
    const int index = resources_->FindBitmap(node_.Get(shapeKey.c_str(), ""), 0, -1);
    int32_t spacing = node_.GetI(Key("Total.Scale").c_str(), 1);
    if (spacing < 1) spacing = 1;
    const OBitmap* picture = index >= 0 ? resources_->GetBitmap(index) : nullptr;
    auto* circle = dynamic_cast<GJShCircle*>(effect.endShape.get());
    // Only a circle end shape and a picture with one byte per pixel take part. Each pixel below
    // 0xF0, read from the bottom row up and right to left, adds a point at its offset from the
    // picture centre times Scale. In a 5 by 5 picture with Scale 2, the pixel at column 4, row 0
    // adds (4, -4).
    if (picture && circle && picture->GetPixelSize() == 1 && picture->GetBits()) {
      const int w = static_cast<uint16_t>(picture->width);
      const int h = static_cast<uint16_t>(picture->height);
      // The last byte read is at (h - 1) * pitch + w - 1, so the plane needs (h - 1) * pitch + w
      // bytes; a plane size of 0 is not checked.
      const size_t pitch = static_cast<size_t>(picture->GetPitch());
      const OBitmapPlane* plane = picture->pixelPlane;
      // Read nothing past a plane whose size is known.
      const bool fits = w == 0 || h == 0 || plane->size == 0 || plane->size >= (h - 1) * pitch + w;
      const uint8_t* bits = picture->GetBits();
      for (int row = h - 1; fits && row >= 0; --row)
        for (int col = w - 1; col >= 0; --col)
          if (bits[static_cast<size_t>(row) * pitch + static_cast<size_t>(col)] < 0xF0)
            circle->AddPoint(Wrap32(static_cast<int64_t>(col - w / 2) * spacing),
                             Wrap32(static_cast<int64_t>(row - h / 2) * spacing));
    }
  }

  const char* paletteName = node_.Get(SlotKey("ipColorStrtg", "palette").c_str(), nullptr);
  if (paletteName && *paletteName) {
    const int index = resources_->FindBitmap(paletteName, 0, -1);
    const OBitmap* picture = index >= 0 ? resources_->GetBitmap(index) : nullptr;
    if (picture) {
      // The cache keeps the palette picture even when the effect has no colour strategy to take
      // it.
      palette_ = picture;
      if (effect.colour) effect.colour->FromPalette(picture);
    }
  }
}

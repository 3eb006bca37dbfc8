#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Asset.h"

namespace engine {

struct AssetRequest;

// Keyframed values over time, played by an Animator. Read from "*.anim.json" files:
//   {
//     "length": 1.5,                       // seconds; default: the last key or event
//     "curves": [
//       { "path": "Panel/Title",           // below the animator's object; "" is the object
//         "property": "anchoredPosition",  // see below; ".x", ".y", ".z", ".a" pick one part
//         "keys": [ [0, [0, 0]], [1.5, [0, 200]] ] }   // [time, value or [values]]
//     ],
//     "events": [ { "time": 1.0, "operation": "ShowStory", "arg": 0.5 } ]
//   }
// Properties: localPosition, localScale, localEulerAngles (3 values), anchoredPosition,
// sizeDelta (2), CanvasGroup.alpha (1), Image.color / Text.color / RichText.color (4),
// active (1: on at 0.5 and above, held until the next key). Values between keys are linear.
class AnimationClip : public Asset {
 public:
  enum class Property {
    LocalPosition,
    LocalScale,
    LocalEulerAngles,
    AnchoredPosition,
    SizeDelta,
    CanvasGroupAlpha,
    ImageColor,
    TextColor,
    RichTextColor,
    Active,
  };
  struct Key {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
  };
  struct Curve {
    std::string path;
    Property property = Property::LocalPosition;
    int first = 0;          // the first part of the property the keys set
    int count = 3;          // how many parts
    std::vector<Key> keys;  // by time
    // The curve's values at a time (clamped to the first and last keys).
    void Sample(float time, float out[4]) const;
  };
  struct ClipEvent {
    float time = 0;
    std::string operation;
    Arg arg;
  };

  float length = 0;
  std::vector<Curve> curves;
  std::vector<ClipEvent> events;  // by time

  // Throws SceneError "<file>: <place>: <reason>".
  static std::shared_ptr<AnimationClip> Parse(std::string_view json, const std::string& file);
  static std::shared_ptr<Asset> Load(const AssetRequest& request);
  // How many parts a property has (3 for positions, 1 for alpha...).
  static int PartsOf(Property p);
};

}  // namespace engine

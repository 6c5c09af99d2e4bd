#pragma once
// Makes a UI image cover its parent at its sprite's aspect ratio, overflowing on one axis.
// Needs an Image and an AspectRatioFitter on the same object.

#include "engine/core/engine.h"

namespace engine {
class AspectRatioFitter;
class Image;
}  // namespace engine

namespace Kestrova {

class ImageFitter : public engine::Component {
  public:
    // Sets the fitter's ratio to the sprite's width over its height.
    void AdjustAspectRatio();

    void Start() override { AdjustAspectRatio(); }

  private:
    engine::AspectRatioFitter* Fitter();
    engine::Image* TheImage();

    engine::Ref<engine::AspectRatioFitter> aspectRatioFitter_;
    engine::Ref<engine::Image> image_;
};

}  // namespace Kestrova

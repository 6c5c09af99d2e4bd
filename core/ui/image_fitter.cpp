/*
 * Finds the fitter and the image when first needed, keeps them, and gives the fitter the sprite's
 * width over its height. An image without a sprite leaves the current ratio in place.
 */
#include "core/ui/image_fitter.h"

#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"

namespace Kestrova {

engine::AspectRatioFitter* ImageFitter::Fitter() {
    // The mode is set once, when the fitter is found; a failed search is repeated on the next
    // call.
    if (!aspectRatioFitter_) {
        aspectRatioFitter_ = GetComponent<engine::AspectRatioFitter>();
        if (aspectRatioFitter_)
            aspectRatioFitter_->SetAspectMode(
                engine::AspectRatioFitter::AspectMode::EnvelopeParent);
    }
    return aspectRatioFitter_.get();
}

engine::Image* ImageFitter::TheImage() {
    if (!image_) image_ = GetComponent<engine::Image>();
    return image_.get();
}

void ImageFitter::AdjustAspectRatio() {
    engine::AspectRatioFitter* fitter = Fitter();
    engine::Image* image = TheImage();
    if (!fitter || !image) {
        engine::Log::Error(engine::Format(
            "ImageFitter : {0} needs an Image and an AspectRatioFitter", gameObject()->name()));
        return;
    }
    const engine::SpritePtr& sprite = image->sprite();
    if (!sprite) return;
    engine::Vector2 size = sprite->worldSize();
    // Guards the division; a sprite of 200 by 100 gives a ratio of 2.
    if (size.y <= 0) return;
    fitter->SetAspectRatio(size.x / size.y);
}

}  // namespace Kestrova

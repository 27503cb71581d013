#pragma once
// Root of an interface tree (the scene object named "Canvas"). It sizes its
// RectTransform to the screen in canvas units and scales them to pixels, so
// layouts authored for the reference resolution fit any screen. A root
// canvas sits at the scene root; a canvas inside another is an ordinary
// element of it.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rw {

class RectTransform;

class Canvas : public Component {
public:
    // Expand: the whole reference area always fits on the screen (the
    // canvas grows along the longer side instead), so a layout made for
    // 1280 x 720 keeps every panel and button on screen at any window
    // shape; corner-anchored elements move out to the corners.
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

    ScaleMode scaleMode = ScaleMode::Expand;
    Vec2 referenceResolution{1280.0f, 720.0f};  // canvas units the layout was made for
    // ScaleWithScreenSize: 0 follows the width, 1 the height, between
    // blends them (log scale).
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f;  // ConstantPixelSize only
    int sortingOrder = 0;              // root canvases draw in this order, then by creation

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    Vec2 screenSize() const { return screen_; }
    // Resizes the root to the screen (the interface system calls it each
    // frame with the input's screen size).
    void SetScreenSize(Vec2 pixels);
    // No Canvas above this one.
    bool isRootCanvas() const;
    RectTransform& rectTransform();

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Apply();
    Vec2 screen_{1280.0f, 720.0f};
    bool registered_ = false;
};

}  // namespace rw

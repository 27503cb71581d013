#pragma once
// A world with input, the interface system and a root canvas, driven
// through real Input frames the way a host drives it.

#include <gtest/gtest.h>

#include <string>

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/UISystem.h"
#include "platform/World.h"

namespace rw::testui {

class UITest : public ::testing::Test {
protected:
    UITest() : ui(input), world(Make(input, ui)) {
        input.SetScreenSize(1280, 720);
        world.AddSystem(ui);
        canvasObj = &CreateUIObject(world, "Canvas", nullptr);
        canvas = &canvasObj->AddComponent<Canvas>();
    }
    static Services Make(Input& in, UISystem& u) {
        Services s;
        s.input = &in;
        s.ui = &u;
        return s;
    }

    RectTransform& Root() { return *canvasObj->GetComponent<RectTransform>(); }

    // An element placed by anchors (both `aMin`..`aMax`), anchored position,
    // size delta and pivot.
    GameObject& Element(const std::string& name, Transform* parent, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size,
                        Vec2 pivot = {0.5f, 0.5f}) {
        GameObject& o = CreateUIObject(world, name, parent ? parent : &canvasObj->transform());
        auto& rt = *o.GetComponent<RectTransform>();
        rt.SetPivot(pivot);
        rt.SetPlacement(aMin, aMax, pos, size);
        return o;
    }
    // A centred picture taking touches.
    GameObject& Picture(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
        GameObject& o = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        o.AddComponent<Image>();
        return o;
    }

    // One host frame: pointer at `p`, held or not.
    void Frame(Vec2 p, bool held, float dt = 1.0f / 60.0f) {
        input.BeginFrame();
        input.SetPointer(p, held);
        world.Frame(dt);
    }
    void Idle(float dt = 1.0f / 60.0f) {
        input.BeginFrame();
        world.Frame(dt);
    }
    // Press at `a`, move in `steps` frames to `b`, release there.
    void Swipe(Vec2 a, Vec2 b, int steps = 4) {
        Frame(a, true);
        for (int i = 1; i <= steps; ++i) Frame(a + (b - a) * (float(i) / float(steps)), true);
        Frame(b, false);
    }
    void Tap(Vec2 p) {
        Frame(p, true);
        Frame(p, false);
    }
    void Resize(int w, int h) {
        input.SetScreenSize(w, h);
        ui.Refresh();
    }

    Input input;
    UISystem ui;
    World world;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

inline void ExpectRect(Rect r, float x, float y, float w, float h, float eps = 0.01f) {
    EXPECT_NEAR(r.x, x, eps);
    EXPECT_NEAR(r.y, y, eps);
    EXPECT_NEAR(r.width, w, eps);
    EXPECT_NEAR(r.height, h, eps);
}

}  // namespace rw::testui

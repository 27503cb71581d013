#pragma once
// What a tackle list button asks of the screen whose list it is in: the
// shop shows the item on its stage, the fishery's equipment screen picks
// it for fitting. Each screen implements it; the button is handed its
// screen by the builder or finds one in the scene.

namespace rw {

class BTconfig;

class TackleListScreen {
public:
    virtual ~TackleListScreen() = default;
    // The button was pressed.
    virtual void ListButtonPressed(BTconfig& button) = 0;
    // The button's amount text reached "0": every unit it stood for is gone.
    virtual void ListButtonEmptied(BTconfig&) {}
    // True when the button stands for the item fitted (or picked) now; the
    // button then shows its selected background.
    virtual bool ListButtonSelected(const BTconfig&) const { return false; }
};

}  // namespace rw

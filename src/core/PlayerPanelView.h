#pragma once
// What the profile asks of a player panel shown in the scene after a social
// sign-in changed the name or picture: show the profile again. The ranking
// screen's player panel implements it.

namespace rw {

class PlayerPanelView {
public:
    virtual ~PlayerPanelView() = default;
    virtual void RefreshPlayer() = 0;
};

}  // namespace rw

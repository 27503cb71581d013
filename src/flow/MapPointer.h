#pragma once
// A quest location's pointer on the globe: it follows its point on the
// earth across the screen (hidden round the back) and shows whether the
// location is locked (no permit), open, or done; the current one jumps.

#include <string>

#include "platform/Component.h"

namespace rw {

class Text;
class Animator;

class MapPointer : public Component {
public:
    int quest_id = 0;                    // location index within the country
    int LocationID = 0;                  // fishery id
    GameObject* LockedIcon = nullptr;
    GameObject* OpenIcon = nullptr;
    GameObject* ReachedIcon = nullptr;
    Text* LocNametext = nullptr;
    int country_id = 0;
    Transform* HandleObjectMap = nullptr;  // the globe point it follows
    bool jump = false;                     // the "jump" flag: the current location

    void Select();   // the tap: opens the location's panel
    void Refresh();  // icons from the permit and the targets
    void SetJump(bool on);

    void Start() override { Refresh(); }
    void LateUpdate() override;

private:
    float clock_ = 0;
    bool shown_ = true;
};

}  // namespace rw

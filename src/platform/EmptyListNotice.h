#pragma once
// An empty state for a list: shows `notice` while `list` holds no active
// child and hides it as soon as a row appears, so an empty page says so
// instead of showing nothing. Sits on an object that stays active while
// the list is shown (the list's window); looks after the frame's updates,
// when rows have been made.

#include "platform/Component.h"

namespace rw {

class EmptyListNotice : public Component {
public:
    GameObject* list = nullptr;    // the rows' parent
    GameObject* notice = nullptr;  // the words (or their panel)

    void LateUpdate() override;
};

}  // namespace rw

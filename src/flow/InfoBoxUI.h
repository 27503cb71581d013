#pragma once
// The fishing screen's notice box: "the fish got away" or "the line
// broke". One notice shows at a time; one more waits for it to go.

#include <string>

#include "platform/Component.h"

namespace rw {

class InfoBoxUI : public Component {
public:
    std::string FishOutPrefabInfo;     // template: the fish got away (removes itself)
    std::string LineBrokenPrefabInfo;  // template: the line broke on a snag
    GameObject* current_info = nullptr;  // the notice shown
    int next_info = -1;                  // type of the notice waiting; -1 none
    int lastShown = -1;                  // type of the last notice asked for

    // 0 the fish got away, 1 the line broke; other values do nothing.
    void ShowInfoBox(int type_id);

    void FixedUpdate() override;

private:
    void Create(int type_id);
};

}  // namespace rw

#pragma once
// The quest run's panel in a fishery: the time left (red in its last
// minute), the progress bar and per cent, and the target still to go.

#include "platform/Component.h"

namespace rw {

class Image;
class Text;

class QuestPanel : public Component {
public:
    Image* TimeImage = nullptr;
    Text* TimeText = nullptr;
    Image* ProgressImage = nullptr;  // filled 0..1
    Text* ProgressText = nullptr;
    Text* TargetsText = nullptr;

    void Start() override;  // an empty bar and "0:00" until the run fills it
};

}  // namespace rw

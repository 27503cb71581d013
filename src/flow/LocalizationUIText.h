#pragma once
// Put beside a Text: shows the text of `key` in the current language when
// it starts and each time it is shown. Without a language manager the text
// set in the scene stays.

#include <string>

#include "platform/Component.h"

namespace rw {

class LocalizationUIText : public Component {
public:
    std::string key;

    LocalizationUIText() = default;
    explicit LocalizationUIText(std::string k) : key(std::move(k)) {}

    // Sets the Text on this object to the key's text.
    void Apply();

    void Start() override { Apply(); }
    void OnShow() override { Apply(); }
};

}  // namespace rw

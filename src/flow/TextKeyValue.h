#pragma once
// One localised text of a language file: the key and its translation.

#include <string>

namespace rw {

struct TextKeyValue {
    std::string key;
    std::string value;
};

}  // namespace rw

#pragma once
// The list texts of the profile and of server replies ("3;1*7;0"): fields
// between separators, empty ones kept, so "a*" is "a" and "" and an empty
// text is one empty field.

#include <string_view>
#include <vector>

namespace rw {

// The parts of `s` between each `sep`; they view into `s`.
inline std::vector<std::string_view> SplitList(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

}  // namespace rw

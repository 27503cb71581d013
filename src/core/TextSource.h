#pragma once
// What the data layer needs of the languages: an interface text by its key.
// The language manager is the one source; the data layer only sees this,
// so it builds and is tested without the language screens.
#include <string>
#include <string_view>

namespace rw {

class TextSource {
public:
    static constexpr const char* kUndefined = "Undefined";

    // The text of `key` in the current language, or kUndefined.
    virtual const std::string& GetText(std::string_view key) const = 0;

    // The source in use, or null while none exists (no texts are shown then).
    static const TextSource* Current() { return current_; }
    // kUndefined when there is no source.
    static std::string FindText(std::string_view key) {
        return current_ ? current_->GetText(key) : std::string(kUndefined);
    }

protected:
    TextSource() = default;
    ~TextSource() = default;
    // The implementer makes itself the source while it lives.
    void MakeCurrent() { current_ = this; }
    void StopBeingCurrent() {
        if (current_ == this) current_ = nullptr;
    }

private:
    static inline const TextSource* current_ = nullptr;
};

}  // namespace rw

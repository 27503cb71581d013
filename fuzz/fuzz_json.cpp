// Server replies through the game's JSON reader and its getters.
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Json.h"

using namespace rw;

namespace {
// Reads every value as text, integer and float whatever its real type, so the getters also meet
// values of the wrong type. Callers pass only objects, since the loop needs keys.
void Read(const Json& obj) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        std::string why;
        (void)JsonText(obj, it.key(), "d", &why);
        (void)JsonInt(obj, it.key(), 7, &why);
        float f = JsonFloat(obj, it.key(), 1.5f, &why);
        FUZZ_CHECK(std::isfinite(f), "JsonFloat gave a value that is not finite");
    }
    std::string why;
    (void)JsonText(obj, "missing", "", &why);
    // The input may itself hold a key called "missing", and then no reason is due.
    FUZZ_CHECK(JsonHas(obj, "missing") || !why.empty(), "a missing key gave no reason");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonDoc doc = ParseJson(text);
    // Of these two flags exactly one must be true.
    FUZZ_CHECK(doc.ok() != doc.root.is_discarded(), "ok() and the discarded root disagree");
    if (doc.ok()) {
        if (doc.root.is_object()) Read(doc.root);
        if (doc.root.is_array())
            for (const Json& e : doc.root)
                if (e.is_object()) Read(e);
        // What was read can be written back (a reply is sometimes logged).
        (void)doc.root.dump();
    }
    int i = 0;
    float f = 0;
    (void)TextToInt(text, i);
    // The number is looked at only on success; after a refusal f says nothing.
    if (TextToFloat(text, f)) FUZZ_CHECK(std::isfinite(f), "TextToFloat gave a value that is not finite");
    return 0;
}

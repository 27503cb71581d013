// Interface text markup from language files and server names.
#include <string_view>

#include "FuzzCheck.h"
#include "platform/RichText.h"

using namespace rw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The base colour lies inside 0..1 itself, so a channel outside that range must come from the
    // markup.
    auto runs = ParseRichText(text, Color{0.5f, 0.5f, 0.5f, 0.5f});
    std::string shown;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& r = runs[i];
        FUZZ_CHECK(!r.text.empty(), "an empty run");
        FUZZ_CHECK(r.size >= 0, "a negative font size");
        for (float c : {r.color.r, r.color.g, r.color.b, r.color.a}) FUZZ_CHECK(c >= 0.0f && c <= 1.0f, "colour out of 0..1");
        // The first run has no neighbour before it. Later ones must differ from the previous run
        // in colour, bold, italic or size.
        if (i) {
            const TextRun& p = runs[i - 1];
            FUZZ_CHECK(!(p.color == r.color && p.bold == r.bold && p.italic == r.italic && p.size == r.size),
                       "neighbouring runs of one style were not merged");
        }
        // Joining the runs rebuilds the plain text, which StripRichText must also give.
        shown += r.text;
    }
    // Tags only ever take characters away.
    FUZZ_CHECK(shown.size() <= text.size(), "the shown text is longer than the markup");
    FUZZ_CHECK(shown == StripRichText(text), "StripRichText disagrees with the runs");
    Color c;
    // The colour is checked only on success. NaN fails both comparisons, so it is refused too.
    if (TryParseHtmlColor(text, c))
        for (float v : {c.r, c.g, c.b, c.a}) FUZZ_CHECK(v >= 0.0f && v <= 1.0f, "colour out of 0..1");
    return 0;
}

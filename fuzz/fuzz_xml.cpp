// XML through the game's reader and its attribute getters.
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Xml.h"

using namespace rw;

namespace {
// Visits the nodes of a loaded document and asks each getter for the attributes by name, so odd
// values go through the text, whole number and float readers in turn.
struct Walker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
        std::string why;
        for (pugi::xml_attribute a : node.attributes()) {
            (void)XmlAttrText(node, a.name(), "", &why);
            (void)XmlAttrInt(node, a.name(), 0, &why);
            // The default is finite, so a failure here comes from the attribute's text.
            float f = XmlAttrFloat(node, a.name(), 0.0f, &why);
            FUZZ_CHECK(std::isfinite(f), "XmlAttrFloat gave a value that is not finite");
        }
        (void)XmlAttrInt(node, "missing", 3, &why);
        (void)XmlText(node);
        // Returning false would end the walk at this node.
        return true;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlDoc doc;
    bool ok = doc.Load(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(ok == doc.ok(), "Load and ok() disagree");
    FUZZ_CHECK(ok || !doc.error().empty(), "a failed load gave no reason");
    if (ok) {
        Walker w;
        doc.root().traverse(w);
    }
    return 0;
}

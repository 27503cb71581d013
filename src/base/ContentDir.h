#pragma once
// Where the authored content (catalogue, fisheries, language files) is:
// the first folder that holds a catalogue.json among
//   $REEDWATER_CONTENT,
//   <program folder>/../share/reedwater/content (an installed game),
//   <program folder>/content,
//   the source tree's content/ the program was built from,
//   ./content.
// So the programs run from any folder, installed or from the build tree.
// The game and the server both look here (base/ is below every layer).

#include <string>

namespace rw {

std::string ContentDir();

}  // namespace rw

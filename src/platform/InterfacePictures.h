#pragma once
// Small pictures the interface draws by code, so no screen shows a blank
// square where a picture belongs: the language flags ("flag_en", "flag_pl",
// "flag_de"), the weather of a fishery ("weather_0" sunny, "_1" fair, "_2"
// cloudy, "_3" rain, "_4" thunderstorm), and flat icons for buttons
// ("icon_" + keepnet, sonar, boat, groundbait, settings, back, rankings,
// quests, shop, market, tournament, gift, fishing, quit, journal,
// free_fishing, tutorial, close, next, previous, pointer), the turning "spinner"
// shown while something loads and "avatar_none", the picture of a player
// who has none of their own. A host registers them with its renderer under
// these names.

#include <map>
#include <string>

#include "platform/Picture.h"

namespace rw::ui {

// Every picture above, `size` px on its longer side (flags are 3:2).
std::map<std::string, PicturePtr> InterfacePictures(int size = 64);

}  // namespace rw::ui

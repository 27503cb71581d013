#pragma once
// A painted view of a fishery for the screens that name one (the
// tournament window): its sky, its hills in its own grass colour with
// trees, its water (a lake's round bay or a river's bend) and the near
// bank, all from the fishery's description and seed, so each fishery
// looks like itself and no window shows an empty frame.

#include "platform/Picture.h"

namespace rw {

struct FisheryDesc;

PicturePtr FisheryPicture(const FisheryDesc& fishery, int width = 300, int height = 180);

}  // namespace rw

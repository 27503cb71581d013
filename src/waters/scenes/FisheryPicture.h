#pragma once
// A painted view of a fishery for the screens that name one (the
// tournament window, the free-fishing tiles): the fishery's own ground,
// water, trees and landmark, drawn in software from its description and
// seed as the angler would see them from up the bank, so each fishery
// looks like itself and no window shows an empty frame. Painted once per
// fishery and size, then kept.

#include "platform/Picture.h"

namespace rw {

struct FisheryDesc;

PicturePtr FisheryPicture(const FisheryDesc& fishery, int width = 300, int height = 180);

}  // namespace rw

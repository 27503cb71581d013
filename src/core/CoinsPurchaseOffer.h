#pragma once
// What the profile asks of the scene's coins panel when a spend is refused:
// offer the player more coins. The coins panel implements it; the profile
// finds it among the scene's components and needs nothing else of it.

namespace rw {

class CoinsPurchaseOffer {
public:
    virtual ~CoinsPurchaseOffer() = default;
    virtual void PurchaseCoins() = 0;
};

}  // namespace rw

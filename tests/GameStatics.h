#pragma once
// The game's flags that live in the program rather than in a world (the
// fish manager's bite and hook, the snag, the equipment screen's panels,
// the market's shown fish, the sonar's clear request). Every test starts
// with them at their start values (a listener resets them before each
// test); a test that plays several outings in one calls this between them.

namespace rw::test {

void ResetGameStatics();

}  // namespace rw::test

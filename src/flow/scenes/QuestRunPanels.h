#pragma once
// The quest run's pieces in a fishery: the templates "QuestPanel",
// "QuestPanelDone" and "QuestPanelDoneTimeOut", and the run itself, which
// every fishery scene carries (it switches itself off outside quest visits).

namespace rw {

class World;
class QuestManager;

void RegisterQuestRunTemplates(World& world);
QuestManager& AddQuestRun(World& world);

}  // namespace rw

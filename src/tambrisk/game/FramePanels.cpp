/*
 * Fills GameScreen's factory table with functions that build, remove and re-place the message box
 * and the balloon. GameScreen keeps the panels and calls these entries; until install has run it
 * creates none. GameScreen::applyDefaults empties the table, so install is needed again after a
 * shutdown.
 */
#include "tambrisk/game/FramePanels.h"

#include <memory>

#include "tambrisk/game/Baloon.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/MessageBox.h"
#include "tambrisk/game/ScrBase.h"

namespace tambrisk::game {

namespace {

// The panel is on its layer before initialize runs, so initialize can already use its parent.
template <class Panel>
std::shared_ptr<Panel> createOn(ScrBase& layer) {
    auto panel = std::make_shared<Panel>();
    layer.addChild(panel);
    panel->initialize();
    return panel;
}

template <class Panel>
void deletePanel(const std::shared_ptr<Panel>& panel) {
    if (!panel) return;
    panel->removeFromParent();
    panel->finalize();
}

}  // namespace

void FramePanels::install() {
    auto& f = GameScreen::factories;
    f.createMesBox = [](ScrBase& layer) { return createOn<MessageBox>(layer); };
    f.deleteMesBox = [](const std::shared_ptr<MessageBox>& box) { deletePanel(box); };
    f.resetMesBoxPosition = [](const std::shared_ptr<MessageBox>& box) {
        if (box) box->resetPosition();
    };
    f.createBaloon = [](ScrBase& layer) { return createOn<Baloon>(layer); };
    f.deleteBaloon = [](const std::shared_ptr<Baloon>& baloon) { deletePanel(baloon); };
}

}  // namespace tambrisk::game

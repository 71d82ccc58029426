#pragma once

#include <cstdint>

namespace tambrisk::game::puzzle {

// One panel of the dig field: its colour, its cell and the flags the rules keep on it. Its picture
// (the atlas region "Panel" + colour, the yellow selection frame) is drawn by the display layer
// from x, y, alpha and selected, which the command reports through its view whenever they change.
class DolvekPzlPanel {
public:
    DolvekPzlPanel() = default;
    DolvekPzlPanel(const DolvekPzlPanel&) = delete;
    DolvekPzlPanel& operator=(const DolvekPzlPanel&) = delete;

    [[nodiscard]] std::int32_t panelColor() const { return _panelColor; }
    void setPanelColor(std::int32_t c) { _panelColor = c; }

    [[nodiscard]] bool selected() const { return _selected; }
    void setSelected(bool s) { _selected = s; }

    // The cell whose slot holds the panel.
    std::int32_t mapX = 0;
    std::int32_t mapY = 0;
    // Flood-fill mark of the group search.
    bool checked = false;
    // From the moment the panel is moved down in the map until its drop lands.
    bool falling = false;

    // Where the picture shows, in field units; y lags behind mapY during a drop.
    double x = 0;
    double y = 0;
    double alpha = 1;
    // Counts the panel's placements out of its pool, so that a drop still running for an earlier
    // placement leaves a recycled panel alone.
    std::uint32_t placement = 0;

private:
    std::int32_t _panelColor = 0;
    bool _selected = false;
};

}  // namespace tambrisk::game::puzzle

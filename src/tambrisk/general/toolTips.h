#pragma once

#include <memory>
#include <string>

#include "platform/canvas/NativeStage.h"
#include "platform/canvas/TextField.h"
#include "platform/canvas/TextFormat.h"
#include "platform/core/EventDispatcher.h"

namespace tambrisk::general {

// One tool tip: a box of HTML text on the native stage, over the GPU view, that eases after the
// pointer and stays inside the stage. Hidden and shown again, it starts from where it was hidden.
class toolTips {
public:
    static constexpr int MAX_LINES = 10;
    static constexpr double BOX_WIDTH = 300;
    static constexpr double EASING = 0.25;

    // Colours are six hexadecimal digits.
    explicit toolTips(const std::shared_ptr<platform::canvas::NativeStage>& stage, bool autosz = false, int mgnl = 10,
                      int mgnr = 5, int mgnt = 4, int mgnb = 4, const std::string& bgc = "738CCD",
                      const std::string& bdc = "2E4580", const std::string& ftc = "FFFFFF");
    ~toolTips();
    toolTips(const toolTips&) = delete;
    toolTips& operator=(const toolTips&) = delete;

    // Shows the box with the text, cut with "..." to at most MAX_LINES lines of the box.
    void setToolTips(const std::string& html);
    void delToolTips();
    // Puts the box where it is heading at once.
    void resetPosition();

    [[nodiscard]] const std::shared_ptr<platform::canvas::TextField>& field() const { return _field; }
    [[nodiscard]] const platform::canvas::TextFormat& format() const { return _format; }
    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool easing() const { return _frameToken != platform::core::NO_LISTENER; }

    // Vertical distance between the pointer and the box.
    double range = 50;
    const int MGN_L;
    const int MGN_R;
    const int MGN_T;
    const int MGN_B;

private:
    struct Target {
        double x, y;
    };
    [[nodiscard]] Target target() const;
    void setShown(const std::string& shownHtml);
    void step();

    std::weak_ptr<platform::canvas::NativeStage> _stage;
    platform::canvas::TextFormat _format;
    std::shared_ptr<platform::canvas::TextField> _field;
    platform::core::ListenerToken _frameToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::general

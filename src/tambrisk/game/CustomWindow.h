#pragma once

#include <memory>
#include <string>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Point.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextField.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"

namespace tambrisk::game {

// The framework's drawn dialog window on the GPU layer: a rounded grey panel with a caption in its
// top band and a two-line separator under it. Panel, separator and caption are drawn on the
// classic display list and rasterised on every resize into one untouchable picture that stays
// behind the window's other children, so taps on the face reach whatever lies below.
class CustomWindow : public platform::scene::Sprite {
public:
    CustomWindow();
    ~CustomWindow() override;

    // Releases the window picture with its texture and the bitmap, leaves the parent and disposes
    // the container.
    virtual void finalize();

    // The GPU container's y, raised to minTop and then lowered to maxBottom minus the displayed
    // height, each when it is 0 or more (so maxBottom wins a conflict).
    void setY(double v);

    [[nodiscard]] virtual double fontSize() const { return _fontSize; }
    // The caption's text set afterwards takes this size (black, not bold).
    virtual void setFontSize(double size);
    [[nodiscard]] virtual std::string caption() const;
    // Shows after the next resize.
    virtual void setCaption(const std::string& text);
    [[nodiscard]] virtual const std::shared_ptr<platform::canvas::TextField>& textCaption() const {
        return _textCaption;
    }
    [[nodiscard]] virtual const std::shared_ptr<platform::canvas::Shape>& shapeBar() const { return _shapeBar; }
    // Draws the window at this size and replaces the window picture.
    virtual void resize(int width, int height);

    int minTop = -1;
    int maxBottom = -1;
    double captionX = 6;
    platform::canvas::Point barPos{2, 22};

    // The size of the last resize (the picture is one unit larger for the outline's outer half).
    [[nodiscard]] int windowWidth() const { return _windowWidth; }
    [[nodiscard]] int windowHeight() const { return _windowHeight; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& windowPicture() const { return _windowPicture; }

private:
    std::shared_ptr<platform::canvas::Shape> _shapeBorder;
    std::shared_ptr<platform::canvas::Shape> _shapeBar;
    std::shared_ptr<platform::canvas::TextField> _textCaption;
    double _fontSize = 14;
    std::shared_ptr<platform::canvas::Sprite> _base;
    std::shared_ptr<platform::canvas::BitmapData> _windowBitmap;
    std::shared_ptr<platform::scene::Image> _windowPicture;
    int _windowWidth = 0;
    int _windowHeight = 0;
};

}  // namespace tambrisk::game

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/TextFormat.h"
#include "platform/scene/Texture.h"

namespace platform::scene {

// Draws text into a picture of boxW x boxH units at scale pixels per unit (so a picture of
// boxW*scale x boxH*scale pixels, straight alpha), placed by the format's alignment. An empty
// picture draws nothing.
using TextRasterizer =
    std::function<core::Image(const TextFormat& format, const std::string& text, int boxW, int boxH, double scale)>;

// A box of text. The text is rasterised to a texture of its own the first time it is drawn after
// a change; the box is also its touch area.
class TextField : public DisplayObject {
public:
    TextField(double width, double height, std::string text = {}, std::string fontName = "Verdana",
              double fontSize = 12, std::uint32_t color = 0x000000, bool bold = false);
    ~TextField() override;

    [[nodiscard]] const std::string& text() const { return _text; }
    void setText(const std::string& text);
    [[nodiscard]] const TextFormat& format() const { return _format; }
    void setFormat(const TextFormat& format);
    [[nodiscard]] const std::string& fontName() const { return _format.font; }
    void setFontName(const std::string& v);
    [[nodiscard]] double fontSize() const { return _format.size; }
    void setFontSize(double v);
    [[nodiscard]] std::uint32_t color() const { return _format.color; }
    void setColor(std::uint32_t v);
    [[nodiscard]] bool bold() const { return _format.bold; }
    void setBold(bool v);
    [[nodiscard]] HAlign hAlign() const { return _format.hAlign; }
    void setHAlign(HAlign v);
    [[nodiscard]] VAlign vAlign() const { return _format.vAlign; }
    void setVAlign(VAlign v);

    // The box, not a scale: width and height set the area the text is laid out in.
    [[nodiscard]] double width() const override;
    void setWidth(double w) override;
    [[nodiscard]] double height() const override;
    void setHeight(double h) override;

    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Renderer& renderer, const Matrix& m, double alpha) override;
    void dispose() override;

    // Rasterises now at the given scale when the text or its look changed; drawing calls it.
    void redraw(double scale);
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return _texture; }

    // The process's rasteriser; the default draws nothing. Set nullptr to go back to it.
    static void setRasterizer(TextRasterizer rasterizer);
    [[nodiscard]] static const TextRasterizer& rasterizer();

private:
    void changed() {
        _dirty = true;
        markChanged();
    }
    template <class F>
    void edit(F f) {
        TextFormat copy = _format;
        f(copy);
        setFormat(copy);
    }
    std::string _text;
    TextFormat _format;
    double _boxW, _boxH;
    bool _dirty = true;
    double _rasterScale = 0;
    std::shared_ptr<Texture> _texture;
};

}  // namespace platform::scene

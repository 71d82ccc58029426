#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/Point.h"
#include "platform/codec/Xml.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/DisplayObjectContainer.h"
#include "tambrisk/FlipAnime.h"

namespace tambrisk {

// Flip-book animations shared by the path they were made from, and backgrounds built on a GPU
// container from an XML description of gradient fills, pictures or animations, and tiled
// pictures, stacked by priority once every picture layer has its picture.
class FlipAnimeFactory {
public:
    // Where an image or tile layer goes; kept in its animation's data.
    struct Placement {
        double x = 0;
        double y = 0;
        double width = 1;
        double height = 1;
        double alpha = 1;
        int priority = 0;
        double scale = 1;
    };
    using Layer = std::pair<std::shared_ptr<platform::scene::DisplayObject>, int>;

    FlipAnimeFactory() = delete;

    [[nodiscard]] static int length() { return static_cast<int>(_animes.size()); }
    [[nodiscard]] static std::shared_ptr<FlipAnime> getItem(int index);
    // One frame loading the path, shown 1000 ms; registered under the path.
    static std::shared_ptr<FlipAnime> addStatic(const std::string& path);
    // One frame per child "frame" with a "source"; registered under the empty text.
    static std::shared_ptr<FlipAnime> addAnimation(const platform::codec::XmlElement& element);
    // One frame per path, with the offset and delay at the same place when the lists reach it.
    static std::shared_ptr<FlipAnime> addAnimationFromFile(
        const std::vector<std::string>& paths, const std::vector<platform::canvas::Point>* offsets = nullptr,
        const std::vector<int>* delays = nullptr);
    // Finalizes the animation and takes it out of the registry when it is there.
    static void remove(const std::shared_ptr<FlipAnime>& anime);
    // Empties the registry and the backgrounds in progress, finalizing the animations when told.
    static void clear(bool finalize);
    [[nodiscard]] static bool loading();
    // The first animation made from the path; the empty text finds the first made otherwise.
    [[nodiscard]] static std::shared_ptr<FlipAnime> find(const std::string& path);
    [[nodiscard]] static const std::string& url() { return _url; }

    // Builds the background of that name on the base. Throws "cannot load " + name when there is
    // no description for it.
    static void createBG(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base, const std::string& name);
    [[nodiscard]] static bool isBGLoading(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base);
    [[nodiscard]] static int BGLoadingCount() { return static_cast<int>(_bgSprites.size()); }

    // The description text of a background name; this build ships none, so the default gives "".
    static std::function<std::string(const std::string&)> descriptionSource;

private:
    static std::shared_ptr<FlipAnime> enlist(const std::string& path);
    static int indexOfBase(const platform::scene::DisplayObjectContainer* base);
    static void unregister(int index);
    static void build(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base, const std::string& text);
    static void addFill(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base,
                        const platform::codec::XmlElement& fill);
    static void addPictureLayer(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base,
                                const platform::codec::XmlElement& element, bool tile);
    static void layOutTiles(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base, FlipAnime& anime);
    static void layOutLive(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base,
                           const std::shared_ptr<FlipAnime>& anime);
    static void addLayer(const platform::scene::DisplayObjectContainer* base, Layer layer);
    static void countDown(const std::shared_ptr<platform::scene::DisplayObjectContainer>& base);

    static inline std::vector<std::shared_ptr<FlipAnime>> _animes;
    static inline std::vector<std::string> _filenames;
    static inline std::vector<std::shared_ptr<platform::scene::DisplayObjectContainer>> _bgSprites;
    static inline std::vector<std::vector<Layer>> _bgPriorities;
    static inline std::vector<int> _bgLoadCounts;
    static inline std::string _url;
};

}  // namespace tambrisk

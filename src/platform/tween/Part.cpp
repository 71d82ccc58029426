/*
 * Builds a composite part by releasing the node of each given part, in list order, into one group
 * whose flag tells parallel from sequence.
 */
#include "platform/tween/Part.h"

namespace platform::tween {

namespace {

std::vector<std::unique_ptr<TweenNode>> nodesOf(std::vector<Part>& parts) {
    std::vector<std::unique_ptr<TweenNode>> nodes;
    nodes.reserve(parts.size());
    for (auto& p : parts) nodes.push_back(p.release());
    return nodes;
}

}  // namespace

Part sequence(std::vector<Part> parts) { return Part(TweenNode::group(nodesOf(parts), false)); }

Part parallel(std::vector<Part> parts) { return Part(TweenNode::group(nodesOf(parts), true)); }

}  // namespace platform::tween

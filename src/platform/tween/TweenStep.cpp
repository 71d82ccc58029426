/*
 * Builds sequence and parallel groups by moving the node out of each step into one group node,
 * which then owns them.
 */
#include "platform/tween/TweenStep.h"

namespace platform::tween {

namespace {

std::vector<std::unique_ptr<TweenNode>> nodesOf(std::vector<TweenStep>& steps) {
    std::vector<std::unique_ptr<TweenNode>> nodes;
    nodes.reserve(steps.size());
    // A step already used yields null here, and the group drops null entries.
    for (auto& p : steps) nodes.push_back(p.release());
    return nodes;
}

}  // namespace

TweenStep sequence(std::vector<TweenStep> steps) { return TweenStep(TweenNode::group(nodesOf(steps), false)); }

TweenStep parallel(std::vector<TweenStep> steps) { return TweenStep(TweenNode::group(nodesOf(steps), true)); }

}  // namespace platform::tween

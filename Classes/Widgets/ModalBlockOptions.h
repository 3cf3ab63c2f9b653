#pragma once
// The checks both popup blocks make before they attach to the cover.
#include "ModalTags.h"
#include "base/Selectors.h"
#include "scene/Node.h"

namespace modal {
// False (logged) only without a cover; the other faults are logged and
// the block attaches all the same.
inline bool checkBlockOptions(eng::Node* cover, eng::Ref* target, eng::SEL_CallFunc selector) {
    QV_MODAL_CHECK(cover, "no cover to attach the block to");
    QV_MODAL_CHECK((target == nullptr) == (selector == nullptr),
                   "a target and a selector go together");
    if (!cover) return false;
    QV_MODAL_CHECK(cover->getTag() == kCoverTag, "the node is not the popup's cover");
    return true;
}
}  // namespace modal

#pragma once
// A screen that asked the platform bridge for something and counts the
// answers it gets; going away, it takes its pending requests with it, as the
// game's screens do.
#include "PlatformWrapper.h"
#include "base/Ref.h"
#include "base/Selectors.h"

namespace qvtest {

struct AnsweredTarget : eng::Ref {
    int answers = 0;
    ~AnsweredTarget() override { PlatformWrapper::removeRequestWithTarget(this); }
    void answered(eng::Node*, void*) { ++answers; }
    static eng::SEL_CallFuncND cb() { return eng::callfuncND_selector(&AnsweredTarget::answered); }
};

}  // namespace qvtest

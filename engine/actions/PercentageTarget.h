#pragma once
// What ProgressTo and ProgressFromTo drive: a node that shows a percentage
// (0..100), such as a progress bar.
namespace eng {

class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual float getPercentage() const = 0;
    virtual void setPercentage(float percentage) = 0;
};

}  // namespace eng

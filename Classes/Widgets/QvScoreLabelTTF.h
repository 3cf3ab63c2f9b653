#pragma once
// A QvLabelTTF that prints a whole number with its thousands separated by
// spaces: 1234567 -> "1 234 567". Negative values are printed as they are.
#include <string>

#include "QvLabelTTF.h"

class QvScoreLabelTTF : public QvLabelTTF {
public:
    // Autoreleased, unlike QvLabelTTF::create; shows " " until a score is
    // set. The int is not used. The colour preset is the caller's to set.
    static QvScoreLabelTTF* create(int unused, float fontSize);

    void setScore(int value);

    // The text setScore prints for `value`.
    static std::string formatScore(int value);

private:
    QvScoreLabelTTF() = default;
};

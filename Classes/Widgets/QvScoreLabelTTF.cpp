#include "QvScoreLabelTTF.h"

#include <vector>

#include "zelString.h"

QvScoreLabelTTF* QvScoreLabelTTF::create(int, float fontSize) {
    auto* label = new QvScoreLabelTTF();
    if (!label->initWithText(" ", fontSize, {})) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

std::string QvScoreLabelTTF::formatScore(int value) {
    // Groups of three digits from the right, in whole numbers: a float
    // division loses the last digits of large scores (INT_MAX would end in 648).
    std::vector<int> groups;
    int v = value;
    while (v >= 1000) {
        const int q = v / 1000;
        groups.push_back(v - q * 1000);
        v = q;
    }
    zelString text = zelString("%1").arg(v);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        const int g = *it;
        const char* pattern = g < 10 ? " 00%1" : g < 100 ? " 0%1" : " %1";
        text = text + zelString(pattern).arg(g);
    }
    return text.c_str();
}

void QvScoreLabelTTF::setScore(int value) {
    setString(formatScore(value).c_str());
}

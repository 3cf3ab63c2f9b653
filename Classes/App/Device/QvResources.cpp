#include "QvResources.h"

int QvResources::getElementSize() const {
    return 60;
}
int QvResources::getMenuPadding() const {
    return 0;
}
int QvResources::getWidth() const {
    return 0;
}
int QvResources::getHeight() const {
    return 0;
}
std::string QvResources::convertResourcesName(const std::string& name) const {
    return name;
}

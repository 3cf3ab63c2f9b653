// A bitmap font description (.fnt, the text form).
#include "FuzzSupport.h"
#include "scene/LabelBMFont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::BMFontConfig::parse(std::string(qvfuzz::bytes(data, size)), "fonts/fuzz.fnt");
    return 0;
}

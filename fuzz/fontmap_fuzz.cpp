// The font map (fonts/fonts.json): which file and face each font name is.
#include "FuzzSupport.h"
#include "render/TextRenderer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qvfuzz::put("fonts.json", qvfuzz::bytes(data, size));
    auto& text = eng::TextRenderer::getInstance();
    text.setFallbackFonts({});
    text.loadFontMap(path);
    return 0;
}

// png_check FILE MIN_COLOURS [WxH]: succeeds when FILE is a PNG with at least
// MIN_COLOURS different colours (a screenshot that is not one flat colour,
// nor a handful) and, when given, exactly that size. Says what it found.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "render/Image.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: png_check FILE MIN_COLOURS [WxH]\n");
        return 2;
    }
    eng::Image image;
    if (!image.initWithFile(argv[1])) {  // the image has logged why
        std::fprintf(stderr, "png_check: %s is not a readable PNG\n", argv[1]);
        return 1;
    }
    std::unordered_set<std::uint32_t> colours;
    const std::uint8_t* p = image.data();
    for (std::size_t i = 0; i + 3 < image.dataLength(); i += 4) {
        std::uint32_t c;
        std::memcpy(&c, p + i, 4);
        colours.insert(c);
    }
    std::printf("png_check: %s is %dx%d with %zu colours\n", argv[1], image.width(), image.height(),
                colours.size());
    const long minColours = std::strtol(argv[2], nullptr, 10);
    if (static_cast<long>(colours.size()) < minColours) {
        std::fprintf(stderr, "png_check: fewer than %ld colours\n", minColours);
        return 1;
    }
    if (argc == 4) {
        int w = 0, h = 0;
        if (std::sscanf(argv[3], "%dx%d", &w, &h) != 2 || w != image.width() ||
            h != image.height()) {
            std::fprintf(stderr, "png_check: the picture should be %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}

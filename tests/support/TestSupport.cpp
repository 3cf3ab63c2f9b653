#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace qvtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

bool glRequired() {
    const char* v = std::getenv("QV_REQUIRE_GL");
    return v && std::string(v) == "1";
}

std::unique_ptr<eng::GLView> offscreenView(int width, int height) {
    eng::GLView::Options o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    return eng::GLView::create(o);
}

}  // namespace qvtest

// Particle and bitmap-font files hold numbers the engine converts to counts,
// blend factors and characters: what does not fit is refused or clamped, with
// one line naming the file, never converted blindly.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "scene/LabelBMFont.h"
#include "scene/ParticleSystem.h"

using namespace eng;

namespace {

// Supplies the plist wrapper and a lifespan of 1, so a case's body lists only the keys that it is
// about.
std::string emitter(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>particleLifespan</key><real>1</real>" +
           body + "</dict></plist>";
}

// Only the log lines that name `file`, and that there are any others.
int linesNaming(const LogCapture& log, const std::string& file) {
    int n = 0;
    for (const auto& line : log.lines()) {
        // EXPECT does not stop the loop, so a line that names something else fails the test and is
        // still counted. A result of 1 without a failure therefore means one captured line in all,
        // and that it names the file.
        EXPECT_NE(line.find(file), std::string::npos) << line;
        ++n;
    }
    return n;
}

}  // namespace

TEST(HostileParticles, CountsAndBlendFactorsAreCheckedBeforeUse) {
    // The pair expected when a file gives no blend factors or two bad ones. Each factor falls back
    // by itself: source -1 with destination 1 must give One and One, so the good destination is
    // kept.
    const BlendFunc kDefault{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    struct Case {
        const char* what;
        std::string body;
        int total;  // 0: the file is refused
        BlendFunc blend;
    } cases[] = {
        {"a sound file", "<key>maxParticles</key><integer>40</integer>", 40, kDefault},
        {"a billion particles", "<key>maxParticles</key><real>1e9</real>",
         ParticleSystem::kMaxParticles, kDefault},
        {"more than an int holds", "<key>maxParticles</key><real>1e10</real>",
         ParticleSystem::kMaxParticles, kDefault},
        {"NaN particles", "<key>maxParticles</key><real>nan</real>", 0, kDefault},
        {"infinite particles", "<key>maxParticles</key><real>inf</real>", 0, kDefault},
        {"negative particles", "<key>maxParticles</key><integer>-5</integer>", 0, kDefault},
        {"a negative blend factor",
         "<key>maxParticles</key><integer>4</integer>"
         "<key>blendFuncSource</key><integer>-1</integer>"
         "<key>blendFuncDestination</key><integer>1</integer>",
         4,
         {BlendFactor::One, BlendFactor::One}},
        {"blend factors that are no GL factor",
         "<key>maxParticles</key><integer>4</integer>"
         "<key>blendFuncSource</key><real>1e12</real>"
         "<key>blendFuncDestination</key><real>770.5</real>",
         4, kDefault},
        {"infinite and out-of-range reals",
         "<key>maxParticles</key><integer>4</integer><key>angle</key><real>inf</real>"
         "<key>startParticleSize</key><real>1e300</real><key>speed</key><real>-nan</real>",
         4, kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        const std::string file = dir.file("emitter.plist");
        qvtest::writeFile(file, emitter(c.body));
        // Made anew for each case, after the file is written, so that lines from an earlier case
        // do not enter this count.
        LogCapture log;
        ParticleSystem* p = ParticleSystem::create(file);
        // A refused file gives a null pointer, so the case has to end here, before the checks that
        // dereference p.
        if (c.total == 0) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(linesNaming(log, file), 1);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getTotalParticles(), c.total);
        EXPECT_EQ(p->getBlendFunc(), c.blend);
        // One line per file, however many values are bad: 1e12 and 770.5 in the same emitter still
        // make a single line. Only the sound file must stay silent.
        EXPECT_EQ(linesNaming(log, file), std::string(c.what) == "a sound file" ? 0 : 1);
        // 1e300 is finite as a double but overflows a float to infinity, so checking the parsed
        // number alone would not be enough.
        EXPECT_TRUE(std::isfinite(p->getAngle()));
        EXPECT_TRUE(std::isfinite(p->getStartSize()));
        EXPECT_TRUE(std::isfinite(p->getSpeed()));
        // Three steps of 1/60 add up to 0.05, and the live particles must stay within the total
        // after them.
        for (int frame = 0; frame < 3; ++frame) p->update(1.0f / 60);
        EXPECT_LE(static_cast<int>(p->particles().size()), c.total);
    }
    AutoreleasePool::getInstance().clear();  // no director runs here to drain it
}

TEST(HostileBitmapFont, IdsThatAreNoCharacterAreSkipped) {
    // 1114111 is 0x10FFFF, the last Unicode code point, and 1114112 is one past it. The glyph at
    // 1114111 has a good id but a bad x and width, which must cost it those two numbers and not
    // its place in the font.
    const std::string font =
        "info face=\"x\"\ncommon lineHeight=10 base=8\npage id=0 file=\"x.png\"\n"
        "char id=65 x=0 y=0 width=5 height=8 xoffset=0 yoffset=0 xadvance=6\n"
        "char id=inf x=0 y=0 width=5 height=8 xadvance=6\n"
        "char id=nan x=0 y=0 width=5 height=8 xadvance=6\n"
        "char id=-1 x=0 y=0 width=5 height=8 xadvance=6\n"
        "char id=66.5 x=0 y=0 width=5 height=8 xadvance=6\n"
        "char id=1e20 x=0 y=0 width=5 height=8 xadvance=6\n"
        "char id=1114112 x=0 y=0 width=5 height=8 xadvance=6\n"
        "char id=1114111 x=inf y=0 width=nan height=8 xadvance=6\n"
        "char x=0 y=0 width=5 height=8 xadvance=6\n"
        "kerning first=65 second=65 amount=-1\n"
        "kerning first=inf second=65 amount=-1\n"
        "kerning first=65 second=-7 amount=-1\n";
    LogCapture log;
    auto config = BMFontConfig::parse(font, "fonts/x.fnt");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->glyphs.size(), 2u);
    EXPECT_TRUE(config->glyphs.count(U'A'));
    // Fatal on failure, because the lookups with at() below need this entry.
    ASSERT_TRUE(config->glyphs.count(char32_t{0x10FFFF}));
    EXPECT_EQ(config->glyphs.at(char32_t{0x10FFFF}).rect.origin.x, 0);  // "inf" is no place
    EXPECT_EQ(config->glyphs.at(char32_t{0x10FFFF}).rect.size.width, 0);
    EXPECT_EQ(config->kerning.size(), 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("fonts/x.fnt"), std::string::npos) << log.lines()[0];
    // Seven char lines (inf, nan, -1, 66.5, 1e20, 1114112 and the one without an id) and two
    // kerning lines (inf and -7) make nine, summed up in one log line.
    EXPECT_NE(log.lines()[0].find("skipped 9"), std::string::npos) << log.lines()[0];
}

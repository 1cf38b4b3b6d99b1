// The sample data's animations, read from the archive the build wrote,
// through the game's own loaders, library and script player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/LayeredAnimation.h"
#include "engine/animation/OverlayAnimationLibrary.h"
#include "engine/audio/SoundEffects.h"
#include "engine/input/Controls.h"
#include "platform/cp932/Cp932.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SourceFiles.h"
#include "tests/tools/SampleArchiveFixture.h"
#include "tools/writers/SampleAnimations.h"

namespace {

namespace fs = std::filesystem;

constexpr int VK_DECIDE = 0x28;  // Down

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every animation and overlay name the game's code spells out, with the
// names it formats (printf fields in them) apart.
struct NamesInCode {
    std::set<std::string> names;
    std::set<std::string> formats;
};

NamesInCode NamesInTheGamesCode()
{
    NamesInCode found;
    for (const char* folder : {"app", "engine", "game"}) {
        for (const auto& entry : fs::recursive_directory_iterator(SourceFile(folder))) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            // A string literal that ends in the extension, back to its opening quote.
            for (const char* end : {".pg8\"", ".pa8\""}) {
                for (std::size_t at = source.find(end); at != std::string::npos; at = source.find(end, at + 1)) {
                    const std::size_t open = source.rfind('"', at);
                    const std::size_t line = source.rfind('\n', at);
                    if (open == std::string::npos || (line != std::string::npos && open < line)) continue;
                    const std::string name = source.substr(open + 1, at + 4 - open - 1);
                    if (name.size() <= 4) continue;  // the extension alone
                    (name.find('%') == std::string::npos ? found.names : found.formats).insert(name);
                }
            }
        }
    }
    return found;
}

// Whether the name is one the format makes, taking %d and %u as one digit
// and %c as one character; the digits and the characters it filled in.
bool Formats(const std::string& format, const std::string& name, std::string* digits, std::string* characters)
{
    std::size_t n = 0;
    for (std::size_t f = 0; f < format.size(); ++f, ++n) {
        if (n >= name.size()) return false;
        if (format[f] == '%' && f + 1 < format.size()) {
            const char field = format[++f];
            if ((field == 'd' || field == 'u') && std::isdigit(static_cast<unsigned char>(name[n])) != 0) {
                digits->push_back(name[n]);
            } else if (field == 'c') {
                characters->push_back(name[n]);
            } else {
                return false;
            }
        } else if (format[f] != name[n]) {
            return false;
        }
    }
    return n == name.size();
}

class SampleAnimationData : public SampleArchiveFixture {
protected:
    void TearDown() override
    {
        OverlayAnimationLibrary::DestroyInstance();
        Controls::DestroyInstance();
        SampleArchiveFixture::TearDown();
    }
};

TEST_F(SampleAnimationData, EveryNameTheGameUsesIsThere)
{
    const std::vector<std::string> list = SampleAnimationNames();
    const std::set<std::string> sample(list.begin(), list.end());
    EXPECT_EQ(sample.size(), list.size()) << "a name is made twice";
    const NamesInCode inCode = NamesInTheGamesCode();
    for (const std::string& name : inCode.names) EXPECT_EQ(sample.count(name), 1u) << name;
    // A formatted name: each of its letters with every digit.
    for (const std::string& format : inCode.formats) {
        std::map<std::string, std::set<std::string>> digitsByLetters;
        for (const std::string& name : sample) {
            std::string digits, letters;
            if (Formats(format, name, &digits, &letters)) digitsByLetters[letters].insert(digits);
        }
        EXPECT_FALSE(digitsByLetters.empty()) << format;
        for (const auto& [letters, digits] : digitsByLetters) EXPECT_EQ(digits.size(), 10u) << format << " " << letters;
    }
    // The loading screen's preload list, the clear sequence and the digits
    // the HUD formats are among them too.
    for (const char* name : {"クリアー時演出.pg8", "TQ_Ｘブロック１接触.pg8", "TQ_Ｘブロック2通常.pg8", "0a.pg8", "9b.pg8",
                             "TQ_自分バリアー赤.pg8", "TQ_チュートリアル8文章.pg8", "hwt_charge.pa8"}) {
        EXPECT_EQ(sample.count(name), 1u) << name;
    }
}

// Each animation loads from the archive with frames, its images in the
// texture cache under their own names at their size, its sounds in the sound
// effects; no frame sounds where a caller holds or repeats it (the last).
TEST_F(SampleAnimationData, EveryAnimationLoadsWithItsImagesAndSounds)
{
    int sounding = 0;
    for (const std::string& name : SampleAnimationNames()) {
        if (!EndsWith(name, ".pg8")) continue;
        SCOPED_TRACE(name);
        LayeredAnimation animation;
        animation.Load(name);
        ASSERT_GT(animation.frameCount, 0);
        int images = 0;
        for (const AnimationResource& resource : animation.resources) {
            std::string kept;  // the cache and the sound effects keep UTF-8 names
            ASSERT_TRUE(Cp932ToUtf8(resource.name, &kept));
            if (resource.type == RESOURCE_IMAGE) {
                const TextureEntry* image = TextureManager::Instance()->Find(kept);
                ASSERT_NE(image, nullptr) << kept;
                EXPECT_GT(image->imageWidth, 0);
                ++images;
            } else if (resource.type == RESOURCE_SOUND) {
                EXPECT_GT(SoundEffects::Instance()->ReferenceCount(kept), 0) << kept;
            }
        }
        EXPECT_GT(images, 0);
        bool sounds = false;
        for (int f = 0; f < animation.frameCount; ++f) {
            for (const AnimationLayer& layer : animation.frames[f].layers) {
                if (layer.resource < 0 || layer.resource >= ANIMATION_RESOURCES) continue;
                if (animation.resources[layer.resource].type != RESOURCE_SOUND) continue;
                sounds = true;
                EXPECT_LT(f, animation.frameCount - 1) << "a held last frame would sound every tick";
            }
        }
        sounding += sounds ? 1 : 0;
    }
    EXPECT_GE(sounding, 8) << "the logo, the opening, the eyecatch, the announcers and the ending sound";
}

TEST_F(SampleAnimationData, OverlaysLoadAndFindTheirImages)
{
    OverlayAnimationLibrary* overlays = OverlayAnimationLibrary::Instance();
    for (const char* name : {"hwt_hitanykey_d.pa8", "hwt_hitanykey_u.pa8", "hwt_charge.pa8"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(overlays->Load(name), 1);
        const OverlayAnimation* overlay = overlays->Find(name);
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(overlay->usable);
        EXPECT_GT(overlay->frameCount, 1u);
        for (const std::string& image : overlay->layerImages) {
            if (!image.empty()) {
                EXPECT_NE(TextureManager::Instance()->Get(image.c_str()), nullptr) << image;
            }
        }
    }
}

// Lengths the game's waits need: the play starts at the ready-go's frame
// 91, the title menu comes in at the opening's frame 67, the clear sequence
// reads frames up to 75, a passed checker holds frame 29; the camera dives
// 22 units a frame from 800 into a black hole; the title comes within five
// seconds of the start, 34 ms a frame.
TEST_F(SampleAnimationData, LengthsFitWhatTheGameWaitsFor)
{
    AnimationLibrary* library = AnimationLibrary::Instance();
    const struct {
        const char* name;
        int least;
        int most;
    } lengths[] = {
        {"TQ_アナ_ready_go.pg8", 92, 300},   {"TQ_タイトルＯＰアニメ.pg8", 68, 120},
        {"TQ_クレジットロゴ.pg8", 15, 60},   {"クリアー時演出.pg8", 76, 1000},
        {"TQ_チェッカー通過.pg8", 30, 1000}, {"TQ_黒穴吸い込まれる.pg8", 1, 37},
        {"TQ_白穴吐き出す.pg8", 1, 37},      {"TQ_アイキャッチ.pg8", 10, 60},
    };
    for (const auto& l : lengths) {
        SCOPED_TRACE(l.name);
        EXPECT_GE(library->FrameCount(l.name), l.least);
        EXPECT_LE(library->FrameCount(l.name), l.most);
    }
    EXPECT_LE((library->FrameCount("TQ_クレジットロゴ.pg8") + library->FrameCount("TQ_タイトルＯＰアニメ.pg8")) * 34, 5000);

    // The animations whose lengths steer the play have those the committed
    // replay was recorded with (tests/game/flow/ReplayDeterminismTest.cpp),
    // so that it plays the same on the sample data.
    const struct {
        const char* name;
        int frames;
    } steering[] = {
        {"TQ_アナ_ready_go.pg8", 100},       {"TQ_アナ_timeup.pg8", 12},        {"TQ_アナ_clear.pg8", 80},
        {"TQ_アナ_clear_newrecord.pg8", 80}, {"TQ_アナ_pass_mark.pg8", 20},     {"TQ_バンパー当たった.pg8", 12},
        {"TQ_チェッカー通過.pg8", 30},       {"TQ_自分パワー使用.pg8", 25},     {"TQ_自分ダメージ.pg8", 25},
        {"TQ_MESタイムP3.pg8", 15},          {"TQ_MESラッキー.pg8", 15},        {"TQ_ボムゲージＭＡＸ.pg8", 10},
    };
    for (const auto& s : steering) EXPECT_EQ(library->FrameCount(s.name), s.frames) << s.name;
}

// The announcers the play holds at their last frame while it waits for a
// key end on their word: the game over, which waits there, and the clears,
// which run on to their end while the clear waits. The last frame shows the
// word at its own size as brightly as any frame that shows it so. (The time
// up and the ready-go move on at their end; the pass mark is removed.)
TEST_F(SampleAnimationData, AnnouncersThePlayHoldsEndOnTheirWord)
{
    AnimationLibrary* library = AnimationLibrary::Instance();
    auto brightness = [&](const char* name, std::int32_t frame) {
        const std::vector<std::uint32_t> shown = DrawnFrame([&] { library->DrawFrame(name, frame, nullptr, 1.0f); });
        long long sum = 0;
        for (const std::uint32_t p : shown) sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
        return sum;
    };
    for (const char* name : {"TQ_アナ_gameover.pg8", "TQ_アナ_clear.pg8", "TQ_アナ_clear_newrecord.pg8"}) {
        SCOPED_TRACE(name);
        const std::int32_t last = library->FrameCount(name) - 1;
        ASSERT_GT(last, 0);
        const AnimationLayer& held = library->GetFrame(name, last)->layers[0];
        EXPECT_EQ(held.alpha, 100u);
        EXPECT_EQ(held.scaleX, 100);
        EXPECT_EQ(held.scaleY, 100);
        long long brightest = 0;
        for (std::int32_t k = 0; k < last; ++k) {
            const AnimationLayer& layer = library->GetFrame(name, k)->layers[0];
            if (layer.scaleX == 100 && layer.scaleY == 100) brightest = std::max(brightest, brightness(name, k));
        }
        EXPECT_GT(brightest, 0);
        EXPECT_EQ(brightness(name, last), brightest);
    }
}

// The clear sequence's tracks: the camera's scale sets the eye distance and
// is never 0; the medal's layer names an image while it shows and 0 once it
// has arrived.
TEST_F(SampleAnimationData, ClearSequenceTracksDriveTheCameraAndTheMedal)
{
    AnimationLibrary* library = AnimationLibrary::Instance();
    const char* const name = "クリアー時演出.pg8";
    for (int n = 0; n <= 30; ++n) EXPECT_GT(library->GetFrame(name, n)->layers[2].scaleX, 0) << n;
    EXPECT_NE(library->GetFrame(name, 0)->layers[2].scaleX, library->GetFrame(name, 30)->layers[2].scaleX)
        << "the board moves away";
    LayeredAnimation animation;
    animation.Load(name);
    const std::int32_t medal = library->GetFrame(name, 31)->layers[7].resource;
    ASSERT_GT(medal, 0);
    EXPECT_EQ(animation.resources[medal].type, RESOURCE_IMAGE);
    EXPECT_NE(library->GetFrame(name, 31)->layers[7].x, library->GetFrame(name, 50)->layers[7].x) << "it flies";
    EXPECT_EQ(library->GetFrame(name, 75)->layers[7].resource, 0);
}

// Every tutorial text waits for the player, looping its captions under the
// message, and goes to its last frame once decide is pressed a few times.
TEST_F(SampleAnimationData, TutorialScriptsWaitForThePlayerAndPassWithDecide)
{
    FakeClock clock;
    Controls* controls = Controls::Instance();
    controls->Init(nullptr);
    AnimationLibrary* library = AnimationLibrary::Instance();
    auto tick = [&](const std::string& text, bool decide) {
        platform_testing::SetKeyDown(VK_DECIDE, decide);
        clock.Advance(34);
        controls->Poll();
        library->RunScript(text);
        library->DrawScript(text);
        controls->EndFrame();
    };
    for (int page = 1; page <= 8; ++page) {
        const std::string text = "TQ_チュートリアル" + std::to_string(page) + "文章.pg8";
        SCOPED_TRACE(text);
        library->Start(text);
        library->SetLoop(text, 1);
        library->SkipIntro(text);
        const std::int32_t last = library->FrameCount(text) - 1;
        std::set<std::int32_t> shown;
        for (int t = 0; t < 300; ++t) {
            tick(text, false);
            shown.insert(library->CurrentFrame(text));
        }
        EXPECT_FALSE(library->IsAtEnd(text)) << "it goes on only when the player has read";
        EXPECT_GE(shown.size(), 3u) << "the captions loop while the message waits";
        const char* prompt = page % 2 == 1 ? "hwt_hitanykey_d.pa8" : "hwt_hitanykey_u.pa8";
        EXPECT_NE(OverlayAnimationLibrary::Instance()->Find(prompt), nullptr) << "the prompt under the message";

        int ticks = 0;
        while (!library->IsAtEnd(text) && ticks < 60) {
            tick(text, ticks % 3 == 0);
            ++ticks;
        }
        EXPECT_EQ(library->CurrentFrame(text), last);
        EXPECT_LT(ticks, 60);
        platform_testing::SetKeyDown(VK_DECIDE, false);
    }
}

}  // namespace

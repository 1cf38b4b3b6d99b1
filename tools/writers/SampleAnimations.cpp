#include "tools/writers/SampleAnimations.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "tools/writers/AnimationMaker.h"
#include "tools/writers/CellPictures.h"
#include "tools/writers/MenuPictures.h"

namespace {

// How the one picture of a simple animation moves over its frames.
enum class Motion {
    Still,
    Pulse,  // grows and shrinks a little
    Blink,  // dims every other few frames
    Spin,   // one turn over the animation
    Burst,  // grows from small and fades out
    Rise,   // drifts up and fades out at the end
    Show,   // shrinks into place, holds, fades out at the end
    Land,   // shrinks into place and stays: the game holds its last frame while it waits
};

struct SimpleSpec {
    const char* name;
    int frames;
    int width;
    int height;
    Look look;
    Motion motion;
    float x = 0.0f;  // the picture's place, from where the game draws the animation
    float y = 0.0f;
    const char* text = "";  // drawn instead of the animation's name
    std::optional<Rgba> colour = {};
    int soundFrame = -1;  // the frame that sounds a tone, -1 for none
    double frequency = 0.0;
    PixelBox part = {};  // a window's see-through part, a ball's disc
};

constexpr Rgba GREEN{60, 200, 80, 255};
constexpr Rgba YELLOW{230, 210, 40, 255};
constexpr Rgba RED{220, 50, 40, 255};
constexpr Rgba GOLD{240, 180, 40, 255};
constexpr Rgba DARK{40, 20, 70, 255};
constexpr Rgba WHITE{250, 250, 250, 255};

// The lengths that steer the play (the announcers the play state waits on,
// the cell and ball animations whose end it tests, the messages it times)
// are those the replay fixtures were recorded with.
const std::vector<SimpleSpec>& SimpleSpecs()
{
    static const std::vector<SimpleSpec> specs = {
        // Announcers, words over the play in the middle of the screen. The
        // game over and the clears stay on their word: the play holds their
        // last frame until a key is released.
        {"TQ_アナ_timeup.pg8", 12, 360, 96, Look::Glyph, Motion::Show, 0, 0, "TIME UP", {}, 1, 392.0},
        {"TQ_アナ_gameover.pg8", 60, 400, 96, Look::Glyph, Motion::Land, 0, 0, "GAME OVER", RED, 1, 196.0},
        {"TQ_アナ_clear.pg8", 80, 360, 96, Look::Glyph, Motion::Land, 0, -160, "CLEAR", {}, 2, 784.0},
        {"TQ_アナ_clear_newrecord.pg8", 80, 440, 96, Look::Glyph, Motion::Land, 0, -160, "NEW RECORD", GOLD, 2,
         1046.0},
        {"TQ_アナ_pass_mark.pg8", 20, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "PASS", GREEN},
        // The black hole's fall and the white hole's exit, over the board.
        {"TQ_黒穴吸い込まれる.pg8", 30, 256, 256, Look::Ring, Motion::Spin, 0, 0, "", DARK},
        {"TQ_白穴吐き出す.pg8", 30, 256, 256, Look::Ring, Motion::Spin, 0, 0, "", WHITE},
        // Cells, drawn in the board's plane on 2x2 objects: the shape the
        // ball meets there, or the edge of what it passes over. None grows or
        // shrinks, so that the picture stays where the ball bounces.
        {"TQ_黒穴.pg8", 16, 128, 128, Look::Cell, Motion::Spin, 0, 0, "", DARK},
        {"TQ_白穴.pg8", 16, 128, 128, Look::Cell, Motion::Spin, 0, 0, "", WHITE},
        {"TQ_Ｘブロック１接触.pg8", 16, 128, 128, Look::Cell, Motion::Blink},
        {"TQ_Ｘブロック１通常.pg8", 16, 128, 128, Look::Cell, Motion::Still},
        {"TQ_Ｘブロック2接触.pg8", 16, 128, 128, Look::Cell, Motion::Blink},
        {"TQ_Ｘブロック2通常.pg8", 16, 128, 128, Look::Cell, Motion::Still},
        {"TQ_バンパー当たった.pg8", 12, 128, 128, Look::Cell, Motion::Blink},
        {"TQ_チェッカー通常.pg8", 16, 128, 128, Look::Cell, Motion::Spin},
        {"TQ_チェッカー通過.pg8", 30, 128, 128, Look::Cell, Motion::Blink, 0, 0, "", GREEN},
        {"TQ_ゴールゲート開放.pg8", 16, 128, 128, Look::Cell, Motion::Blink},
        {"TQ_ゴールゲート閉鎖.pg8", 16, 128, 128, Look::Cell, Motion::Still},
        // One-way floors: the arrow blinks on the floor it pushes along.
        {"TQ_一通左から右.pg8", 16, 128, 128, Look::Cell, Motion::Blink, 0, 0, "→"},
        {"TQ_一通下から上.pg8", 16, 128, 128, Look::Cell, Motion::Blink, 0, 0, "↑"},
        {"TQ_一通右から左.pg8", 16, 128, 128, Look::Cell, Motion::Blink, 0, 0, "←"},
        {"TQ_一通上から下.pg8", 16, 128, 128, Look::Cell, Motion::Blink, 0, 0, "↓"},
        {"TQ_通行禁止Ａ.pg8", 16, 128, 128, Look::Cell, Motion::Blink},
        {"TQ_通行禁止Ｂ.pg8", 16, 128, 128, Look::Cell, Motion::Blink},
        {"TQ_通行禁止Ｃ.pg8", 16, 128, 128, Look::Cell, Motion::Blink},
        {"TQ_通行禁止Ｄ.pg8", 16, 128, 128, Look::Cell, Motion::Blink},
        // The HUD, each drawn at its own place.
        {"TQ_選択パワー表示ＯＮ時.pg8", 10, 224, 64, Look::Window, Motion::Pulse, 0, 0, "", GOLD, -1, 0.0, DRUM_WINDOW},
        {"TQ_マップ上の自分.pg8", 8, 16, 16, Look::Ball, Motion::Blink},
        {"TQ_爆弾使用.pg8", 30, 256, 256, Look::Ring, Motion::Burst, 0, 0, "", GOLD},
        {"TQ_ストックボム.pg8", 12, 32, 32, Look::Ball, Motion::Pulse},
        {"TQ_ボムゲージＭＡＸ.pg8", 10, 128, 64, Look::Block, Motion::Blink},
        // Item messages, words rising over the board.
        {"TQ_MESタイムP3.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "TIME +3", GREEN},
        {"TQ_MESタイムP5.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "TIME +5", GREEN},
        {"TQ_MESタイムM1.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "TIME -1", RED},
        {"TQ_MESタイムM3.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "TIME -3", RED},
        {"TQ_MESパワーP3.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "POWER +3", GOLD},
        {"TQ_MESボムP1.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "BOMB +1", GOLD},
        {"TQ_MESボムM1.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "BOMB -1", RED},
        {"TQ_MESラッキー.pg8", 15, 200, 40, Look::Glyph, Motion::Rise, 0, 0, "LUCKY!", YELLOW},
        // The ball: halos behind it, the states drawn in its place, barriers.
        {"TQ_自分パワー使用.pg8", 25, 64, 64, Look::Ball, Motion::Spin, 0, 0, "", GOLD, -1, 0.0, BallDisc()},
        {"TQ_自分ダメージ.pg8", 25, 64, 64, Look::Ball, Motion::Blink, 0, 0, "", RED, -1, 0.0, BallDisc()},
        {"TQ_自分通常バック.pg8", 16, 96, 96, Look::Ring, Motion::Pulse},
        {"TQ_自分ダメージバック.pg8", 16, 96, 96, Look::Ring, Motion::Pulse, 0, 0, "", RED},
        {"TQ_自分パワー使用バック.pg8", 16, 96, 96, Look::Ring, Motion::Pulse, 0, 0, "", GOLD},
        {"TQ_自分バリアー緑.pg8", 12, 128, 128, Look::Ring, Motion::Spin, 0, 0, "", GREEN},
        {"TQ_自分バリアー黄.pg8", 12, 128, 128, Look::Ring, Motion::Spin, 0, 0, "", YELLOW},
        {"TQ_自分バリアー赤.pg8", 12, 128, 128, Look::Ring, Motion::Spin, 0, 0, "", RED},
        // The title.
        {"TQ_タイトル背景.pg8", 60, 800, 600, Look::Picture, Motion::Still},
        {"TQ_タイトルロゴ1.pg8", 30, 560, 120, Look::Block, Motion::Pulse},
        {"TQ_タイトルロゴ2.pg8", 30, 400, 48, Look::Block, Motion::Blink, 0, 80},
        // The selected title item, its word as on its still picture.
        {"TQ_タイトルメニューフォーカス堕落.pg8", 20, 144, 80, Look::Block, Motion::Pulse, 0, 0, TitleItemWord(0)},
        {"TQ_タイトルメニューフォーカス墜落.pg8", 20, 144, 80, Look::Block, Motion::Pulse, 0, 0, TitleItemWord(1)},
        {"TQ_タイトルメニューフォーカス悦楽.pg8", 20, 144, 80, Look::Block, Motion::Pulse, 0, 0, TitleItemWord(2)},
        {"TQ_タイトルメニューフォーカス設定.pg8", 20, 144, 80, Look::Block, Motion::Pulse, 0, 0, TitleItemWord(3)},
        {"TQ_タイトルメニューフォーカス終了.pg8", 20, 144, 80, Look::Block, Motion::Pulse, 0, 0, TitleItemWord(4)},
        // Name entry, world select, gallery and settings. The name entry's
        // cursor frames the character it names; the settings cursor points
        // at the word right of it.
        {"TQ_ネームランキングカーソル.pg8", 16, 40, 44, Look::Overlay, Motion::Blink, NAME_CURSOR_SHIFT, 0, " "},
        {"TQ_ワールドセレクト背景.pg8", 60, 800, 600, Look::Picture, Motion::Still},
        {"TQ_ワールドギャラリー選択カーソル.pg8", 16, 208, 158, Look::Overlay, Motion::Pulse},
        {"TQ_コンフィグ背景.pg8", 60, 800, 600, Look::Picture, Motion::Still},
        {"TQ_コンフィグカーソル.pg8", 16, 32, 32, Look::Glyph, Motion::Blink, 0, 0, "▶", GOLD},
        // The congratulations over the ending's picture.
        {"TQ_コングラ画面.pg8", 120, 560, 120, Look::Block, Motion::Show, 0, 0, "", GOLD, 5, 523.0},
    };
    return specs;
}

void Move(AnimationLayer& layer, const SimpleSpec& spec, int k)
{
    const int last = spec.frames - 1;
    const double turn = 2.0 * std::numbers::pi * k / spec.frames;
    switch (spec.motion) {
    case Motion::Still: break;
    case Motion::Pulse: layer.scaleX = layer.scaleY = 100 + static_cast<std::int32_t>(std::lround(6 * std::sin(turn))); break;
    case Motion::Blink: layer.alpha = (k / 4) % 2 == 0 ? 100 : 45; break;
    case Motion::Spin: layer.angle = 360 * k / spec.frames; break;
    case Motion::Burst:
        layer.scaleX = layer.scaleY = static_cast<std::int32_t>(Ramp(k, last, 40, 130));
        layer.alpha = static_cast<std::uint32_t>(Ramp(k, last, 100, 0));
        break;
    case Motion::Rise:
        layer.y -= Ramp(k, last, 0, 24);
        layer.alpha = static_cast<std::uint32_t>(Ramp(k - last / 2, last - last / 2, 100, 0));
        break;
    case Motion::Show:
    case Motion::Land: {
        const int fade = std::min(8, spec.frames / 4);
        layer.scaleX = layer.scaleY = static_cast<std::int32_t>(Ramp(k, fade, 160, 100));
        if (spec.motion == Motion::Show) {
            layer.alpha = static_cast<std::uint32_t>(Ramp(k - (last - fade), fade, 100, 0));
        }
        break;
    }
    }
}

std::vector<unsigned char> MakeSimple(const SimpleSpec& spec)
{
    AnimationMaker maker(spec.name);
    const CellSilhouette cell = spec.look == Look::Cell ? CellSilhouetteOf(spec.name) : CellSilhouette{};
    const int picture = maker.Image({.width = spec.width, .height = spec.height, .look = spec.look, .text = spec.text,
                                     .colour = spec.colour, .part = spec.part, .cell = cell});
    const int sound = spec.soundFrame >= 0 ? maker.Sound(spec.frequency, 300) : -1;
    for (int k = 0; k < spec.frames; ++k) {
        AnimationFrame& frame = maker.Picture();
        Move(AnimationMaker::Show(frame, 0, picture, spec.x, spec.y), spec, k);
        if (k == spec.soundFrame) AnimationMaker::Show(frame, 1, sound);
    }
    return maker.Bytes();
}

// The credit logo fades in, stands and fades out: a second and a half.
std::vector<unsigned char> MakeCreditLogo()
{
    AnimationMaker maker("TQ_クレジットロゴ.pg8");
    const int logo = maker.Image(480, 160, Look::Block);
    const int chime = maker.Sound(659.0, 400);
    constexpr int FRAMES = 45;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        const float alpha = std::min(Ramp(k, 10, 20, 100), Ramp(k - (FRAMES - 10), 9, 100, 20));
        AnimationMaker::Show(frame, 0, logo, 0, 0, static_cast<std::uint32_t>(alpha));
        if (k == 2) AnimationMaker::Show(frame, 1, chime);
    }
    return maker.Bytes();
}

// The opening: the picture fades in while a ball rolls across; the title
// menu comes in over it from frame 67, and the title follows at its end.
std::vector<unsigned char> MakeOpening()
{
    AnimationMaker maker("TQ_タイトルＯＰアニメ.pg8");
    const int picture = maker.Image(800, 600, Look::Picture);
    const int ball = maker.Image(64, 64, Look::Ball);
    const int whoosh = maker.Sound(330.0, 500);
    constexpr int FRAMES = 80;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        AnimationMaker::Show(frame, 0, picture, 0, 0, static_cast<std::uint32_t>(Ramp(k, 20, 30, 100)));
        AnimationMaker::Show(frame, 1, ball, Ramp(k, FRAMES - 1, -360, 360), 120, 100, 9 * k);
        if (k == 3) AnimationMaker::Show(frame, 2, whoosh);
    }
    return maker.Bytes();
}

// Ready, then go: the play starts at frame 91 while the announcer finishes.
std::vector<unsigned char> MakeReadyGo()
{
    AnimationMaker maker("TQ_アナ_ready_go.pg8");
    const int ready = maker.Image(360, 96, Look::Glyph, "READY");
    const int go = maker.Image(240, 96, Look::Glyph, "GO!", GOLD);
    const int readyVoice = maker.Sound(440.0, 300);
    const int goVoice = maker.Sound(880.0, 300);
    constexpr int FRAMES = 100;
    constexpr int GO_FRAME = 60;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        if (k < GO_FRAME) {
            AnimationMaker::Show(frame, 0, ready, 0, 0, 100, 0, static_cast<std::int32_t>(Ramp(k, 8, 180, 100)));
        } else {
            const auto alpha = static_cast<std::uint32_t>(Ramp(k - (FRAMES - 10), 9, 100, 0));
            AnimationMaker::Show(frame, 0, go, 0, 0, alpha, 0, static_cast<std::int32_t>(Ramp(k - GO_FRAME, 6, 60, 100)));
        }
        if (k == 2) AnimationMaker::Show(frame, 1, readyVoice);
        if (k == GO_FRAME + 1) AnimationMaker::Show(frame, 1, goVoice);
    }
    return maker.Bytes();
}

// The stage clear's keyframe tracks: layer 1 the picture quarters, layer 2
// the camera (its scale sets the eye distance, never 0), layer 4 the medal
// as it appears, layer 7 the medal from frame 15 on, flying to the top-left
// quarter (the game mirrors it to the stage's own) and gone after frame 60.
// Table entry 0 stays empty so that layer 7's index reads 0 once it is gone.
std::vector<unsigned char> MakeClearSequence()
{
    AnimationMaker maker("クリアー時演出.pg8");
    maker.builder.AddEmpty();
    const int medal = maker.Image(64, 64, Look::Ball, "", GOLD);
    constexpr int FRAMES = 80;
    constexpr std::int32_t NONE = AnimationBuilder::EMPTY_RESOURCE;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        const auto quarters = static_cast<std::int32_t>(Ramp(k, 40, 90, 100));
        AnimationMaker::Show(frame, 1, NONE, 0, 0, 100, 0, quarters);
        const auto camera = static_cast<std::int32_t>(Ramp(k, 30, 100, 400));
        AnimationMaker::Show(frame, 2, NONE, 0, 0, 100, static_cast<std::int32_t>(Ramp(k, 30, 0, 90)), camera);
        AnimationMaker::Show(frame, 4, NONE, 0, 0, 100, 24 * std::min(k, 15), static_cast<std::int32_t>(Ramp(k, 14, 0, 100)));
        const int shown = k >= 15 && k <= 60 ? medal : 0;
        AnimationMaker::Show(frame, 7, shown, Ramp(k - 31, 29, 0, -200), Ramp(k - 31, 29, 0, -150), 100, 0,
                             static_cast<std::int32_t>(Ramp(k - 31, 29, 100, 60)));
    }
    return maker.Bytes();
}

// The loading screen's eyecatch, a ball running along a bar: two thirds of
// a second, so that a world starts within a second of being chosen (the
// screen lasts as long as the eyecatch).
std::vector<unsigned char> MakeEyecatch()
{
    AnimationMaker maker("TQ_アイキャッチ.pg8");
    const int picture = maker.Image(800, 600, Look::Picture);
    const int bar = maker.Image(640, 16, Look::Block, " ");
    const int ball = maker.Image(32, 32, Look::Ball);
    const int tick = maker.Sound(587.0, 200);
    constexpr int FRAMES = 20;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        AnimationMaker::Show(frame, 0, picture);
        AnimationMaker::Show(frame, 1, bar, 0, 200);
        AnimationMaker::Show(frame, 2, ball, Ramp(k, FRAMES - 1, -320, 320), 200, 100, 24 * k);
        if (k == 3) AnimationMaker::Show(frame, 3, tick);
    }
    return maker.Bytes();
}

// The world select's arrows at the screen's left and right edges.
std::vector<unsigned char> MakeWorldSelectArrows()
{
    AnimationMaker maker("TQ_ワールド選択矢印.pg8");
    const int left = maker.Image(48, 80, Look::Glyph, "◀", GOLD);
    const int right = maker.Image(48, 80, Look::Glyph, "▶", GOLD);
    constexpr int FRAMES = 20;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        const float bob = 4.0f * static_cast<float>(std::sin(2.0 * std::numbers::pi * k / FRAMES));
        AnimationMaker::Show(frame, 0, left, -370 - bob, 0);
        AnimationMaker::Show(frame, 1, right, 370 + bob, 0);
    }
    return maker.Bytes();
}

// The time digits of the HUD: white while time is plenty, red and blinking
// in the last twenty seconds.
std::vector<unsigned char> MakeDigit(int digit, bool hurry)
{
    AnimationMaker maker(std::to_string(digit) + (hurry ? "b.pg8" : "a.pg8"));
    const int picture = maker.Image(56, 72, Look::Glyph, std::to_string(digit), hurry ? std::optional<Rgba>(RED) : std::nullopt);
    const int frames = hurry ? 8 : 4;
    for (int k = 0; k < frames; ++k) {
        AnimationLayer& layer = AnimationMaker::Show(maker.Picture(), 0, picture);
        if (hurry) layer.alpha = k < 4 ? 100 : 50;
    }
    return maker.Bytes();
}

// The script prompts: under a message in the lower band, and the same moved
// up to the upper band by the script; the charge gauge's overlay.
std::vector<unsigned char> MakePrompt(const std::string& image)
{
    OverlayBuilder overlay;
    overlay.AddImage(image);
    for (int k = 0; k < 16; ++k) {
        OverlayFrame& frame = overlay.AddFrame();
        const std::int32_t bob = k % 8 < 4 ? 0 : 2;
        OverlayBuilder::SetLayer(frame.layers[0], image, {0, 0, 96, 32}, {296, 248 + bob, 392, 280 + bob},
                                 k < 8 ? 100 : 40);
    }
    return overlay.Bytes();
}

std::vector<unsigned char> MakeChargeOverlay()
{
    OverlayBuilder overlay;
    overlay.AddImage("hwt_charge.png");
    for (int k = 0; k < 10; ++k) {
        OverlayFrame& frame = overlay.AddFrame();
        OverlayBuilder::SetLayer(frame.layers[0], "hwt_charge.png", {0, 0, 192, 48}, {-96, -24, 96, 24}, 100, 0,
                                 Ramp(k, 9, 1.0f, 1.1f));
    }
    return overlay.Bytes();
}

struct NamedMaker {
    std::string name;
    std::function<std::vector<unsigned char>()> make;
};

const std::vector<NamedMaker>& Makers()
{
    static const std::vector<NamedMaker> makers = [] {
        std::vector<NamedMaker> list = {
            {"TQ_クレジットロゴ.pg8", MakeCreditLogo},
            {"TQ_タイトルＯＰアニメ.pg8", MakeOpening},
            {"TQ_アイキャッチ.pg8", MakeEyecatch},
            {"クリアー時演出.pg8", MakeClearSequence},
            {"TQ_アナ_ready_go.pg8", MakeReadyGo},
            {"TQ_ワールド選択矢印.pg8", MakeWorldSelectArrows},
            {"TQ_チュートリアル背景.pg8", MakeTutorialBackground},
        };
        for (const SimpleSpec& spec : SimpleSpecs()) list.push_back({spec.name, [&spec] { return MakeSimple(spec); }});
        for (int page = 0; page < 8; ++page) {
            const std::string number = std::to_string(page + 1);
            list.push_back({"TQ_チュートリアル" + number + ".pg8", [page] { return MakeTutorialPicture(page); }});
            list.push_back({"TQ_チュートリアル" + number + "文章.pg8", [page] { return MakeTutorialText(page); }});
        }
        for (int digit = 0; digit <= 9; ++digit) {
            for (bool hurry : {false, true}) {
                list.push_back({std::to_string(digit) + (hurry ? "b.pg8" : "a.pg8"), [digit, hurry] { return MakeDigit(digit, hurry); }});
            }
        }
        list.push_back({"hwt_hitanykey_d.pa8", [] { return MakePrompt("hwt_hitanykey_d.png"); }});
        list.push_back({"hwt_hitanykey_u.pa8", [] { return MakePrompt("hwt_hitanykey_u.png"); }});
        list.push_back({"hwt_charge.pa8", MakeChargeOverlay});
        return list;
    }();
    return makers;
}

}  // namespace

std::vector<SampleResource> SampleAnimations()
{
    std::vector<SampleResource> animations;
    for (const NamedMaker& maker : Makers()) animations.push_back({maker.name, maker.make()});
    return animations;
}

std::vector<std::string> SampleAnimationNames()
{
    std::vector<std::string> names;
    for (const NamedMaker& maker : Makers()) names.push_back(maker.name);
    return names;
}

std::vector<unsigned char> SampleAnimation(const std::string& name)
{
    for (const NamedMaker& maker : Makers()) {
        if (maker.name == name) return maker.make();
    }
    return {};
}

std::vector<ImageSpec> OverlayImageSpecs()
{
    return {
        {"hwt_hitanykey_d.png", 96, 32, Look::Overlay, "▼ hwt_hitanykey_d"},
        {"hwt_hitanykey_u.png", 96, 32, Look::Overlay, "▲ hwt_hitanykey_u"},
        {"hwt_charge.png", 192, 48, Look::Block, "hwt_charge"},
    };
}

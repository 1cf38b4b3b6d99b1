// The tutorial's eight pages. Each page is a picture that loops by itself
// and a text script: a few caption frames, a short wait, then a message in
// the band (the lower one on odd pages, the upper one on even pages) while
// the captions loop; the player reads, presses decide to see the rest at
// once and again to go on, and once more to turn the page.
#include <cmath>
#include <numbers>

#include "tools/writers/AnimationMaker.h"

namespace {

constexpr std::int32_t COMMAND_MESSAGE = 1;
constexpr std::int32_t COMMAND_LOOP = 9;
constexpr std::int32_t COMMAND_WAIT = 10;
constexpr std::int32_t WAIT_TICKS = 15;
constexpr int CAPTION_FRAMES = 4;

const char* const MESSAGES[8] = {
    "マウスを左右に動かすと盤が回り、玉は重力で転がっていきます。",
    "チェッカーを全部通るとゴールゲートが開きます。時間内にゴールを目指しましょう。",
    "左ボタンか↓キーを押している間、玉が加速します。",
    "アイテムブロックを壊すと、時間やボムが増えたり減ったりします。",
    "右ボタンか↑キーで、選んでいるパワーを使います。ボムが必要です。",
    "ホイールかシフトキーと↑↓でパワーを選びます。Ｚ・Ｘ・Ｃキーでも使えます。",
    "黒い穴に落ちると、つながった白い穴から出てきます。",
    "時間切れのときラッキーが残っていれば、ルーレットで続けられます。",
};

std::string PageName(int page, const char* suffix)
{
    return "TQ_チュートリアル" + std::to_string(page + 1) + suffix + ".pg8";
}

}  // namespace

std::vector<unsigned char> MakeTutorialPicture(int page)
{
    AnimationMaker maker(PageName(page, ""));
    const int picture = maker.Image(560, 300, Look::Picture);
    const int ball = maker.Image(48, 48, Look::Ball);
    constexpr int FRAMES = 16;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        AnimationMaker::Show(frame, 0, picture);
        const double turn = 2.0 * std::numbers::pi * k / FRAMES;
        AnimationMaker::Show(frame, 1, ball, static_cast<float>(220 * std::sin(turn)), 100, 100, 22 * k);
    }
    return maker.Bytes();
}

std::vector<unsigned char> MakeTutorialText(int page)
{
    AnimationMaker maker(PageName(page, "文章"));
    const std::int32_t band = page % 2;  // 0 the lower band, else the upper one
    const int caption = maker.Image(320, 32, Look::Block);
    const float captionY = band == 0 ? 169.0f : -169.0f;  // beside the band, clear of the picture
    for (int k = 0; k < CAPTION_FRAMES; ++k) {
        AnimationMaker::Show(maker.Picture(), 0, caption, 0, captionY, 100, 0, 100 + 4 * k);
    }
    maker.builder.AddCommand(COMMAND_WAIT, 0, WAIT_TICKS);
    // Loops the captions from the first picture while the message waits.
    maker.builder.AddCommand(COMMAND_LOOP, 0, 1);
    maker.builder.AddCommand(COMMAND_MESSAGE, band, 0, MESSAGES[page]);
    AnimationMaker::Show(maker.Picture(), 0, caption, 0, captionY);
    return maker.Bytes();
}

std::vector<unsigned char> MakeTutorialBackground()
{
    AnimationMaker maker("TQ_チュートリアル背景.pg8");
    const int picture = maker.Image(800, 600, Look::Picture);
    const int shine = maker.Image(800, 24, Look::Overlay, " ");
    constexpr int FRAMES = 60;
    for (int k = 0; k < FRAMES; ++k) {
        AnimationFrame& frame = maker.Picture();
        AnimationMaker::Show(frame, 0, picture);
        AnimationMaker::Show(frame, 1, shine, 0, Ramp(k, FRAMES - 1, -300, 300), 50);
    }
    return maker.Bytes();
}

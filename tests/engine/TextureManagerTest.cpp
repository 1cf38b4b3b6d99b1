// The texture cache: grids, halving, reference counts, purge classes, kept
// copies and damaged images.
#include "tests/engine/GraphicsFixture.h"

#include "engine/graphics/ImageSize.h"
#include "tests/support/ImageBytes.h"

namespace {

// Tests built on this fixture call Start first, because cache stays null until then. The pointer
// is borrowed from TextureManager::Instance(), so no test deletes it.
class TextureCache : public GraphicsFixture {
protected:
    // A failed ASSERT leaves only Start, not the test that called it: cache is then still null and
    // the test runs on into it.
    void Start(UINT maxTexture = 0, bool lowResolution = false)
    {
        // The limit has to be in place before Create, which already makes "MESSAGETEXTURE" and
        // cuts it into tiles by that limit.
        platform_testing::SetMaxTextureSize(maxTexture);
        ASSERT_EQ(Create(lowResolution), 0);
        cache = TextureManager::Instance();
    }
    // The PNG is encoded twice, once for the bytes and once for their length, so PngBytes must
    // give the same result for the same input.
    int LoadPng(const char* name, int w, int h, std::uint8_t purgeClass = 2, std::uint32_t colour = 0xFFFF0000)
    {
        return cache->LoadFromMemory(name, NewCopy(PngBytes(w, h, Solid(w, h, colour))),
                                     static_cast<std::int32_t>(PngBytes(w, h, Solid(w, h, colour)).size()),
                                     purgeClass);
    }
    // Reads the real size of level 0 from the device. In low resolution this is half of
    // tile.width, which keeps the full size.
    static D3DSURFACE_DESC TopOf(const TextureTile& tile)
    {
        D3DSURFACE_DESC desc{};
        tile.texture->GetLevelDesc(0, &desc);
        return desc;
    }
    // Pixels come row by row, so (x, y) is at y * texture width + x. GetSurfaceLevel adds a
    // reference, which has to be released or the surface would outlive the test.
    static std::vector<std::uint32_t> TopPixels(const TextureTile& tile)
    {
        IDirect3DSurface8* top = nullptr;
        tile.texture->GetSurfaceLevel(0, &top);
        auto pixels = platform_testing::ReadSurface(top);
        top->Release();
        return pixels;
    }
    TextureManager* cache = nullptr;
};

TEST(ImageSize, HeadersAndTileCounts)
{
    const auto png = PngBytes(300, 20, Solid(300, 20, 0xFFFFFFFF));
    const auto bmp = BmpBytes(7, 5, Solid(7, 5, 0xFFFFFFFF), true);
    const auto jpeg = JpegBytes(40, 30, Solid(40, 30, 0xFFFFFFFF));
    struct Case {
        const std::vector<unsigned char>* bytes;
        size_t size;
        int ok;
        std::int32_t w, h;
    };
    // A PNG keeps its width in bytes 16 to 19 and its height in 20 to 23, so 20 bytes hold the
    // width alone. A BMP's height fills bytes 22 to 25, so 25 bytes miss its last one.
    const Case cases[] = {{&png, png.size(), 1, 300, 20}, {&bmp, bmp.size(), 1, 7, 5},  // top-down: its size
                          {&jpeg, jpeg.size(), 1, 40, 30},  {&png, 20, 0, 0, 0},         // IHDR cut short
                          {&bmp, 25, 0, 0, 0}};
    for (const Case& c : cases) {
        std::int32_t w = 0;
        std::int32_t h = 0;
        EXPECT_EQ(ReadImageSize(c.bytes->data(), c.size, &w, &h), c.ok) << c.size;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
    auto absurd = png;
    // PNG numbers are big-endian: 00 00 10 01 is 0x1001, or 4097.
    absurd[16] = 0, absurd[17] = 0, absurd[18] = 0x10, absurd[19] = 0x01;  // 4097 wide
    std::int32_t w = 0;
    std::int32_t h = 0;
    EXPECT_EQ(ReadImageSize(absurd.data(), absurd.size(), &w, &h), 0);
    // The count rounds up: 1000 / 256 is 3.9, so 4 tiles, while one pixel over 256 already needs a
    // second.
    EXPECT_EQ(TileCount(1000, 256), 4);
    EXPECT_EQ(TileCount(256, 256), 1);
    EXPECT_EQ(TileCount(257, 256), 2);
    EXPECT_STREQ(FileNamePart("C:dir\\sub/tq0115.png"), "tq0115.png");
    EXPECT_STREQ(FileNamePart("x.pg8"), "x.pg8");
}

TEST_F(TextureCache, LargeImageIsCutIntoAGridOfFullTiles)
{
    Start(256);
    ASSERT_EQ(LoadPng("dir/big.png", 1000, 700), 1);
    // Loaded as "dir/big.png" but found as "big.png": the folder is no part of the entry's name.
    const TextureEntry* e = cache->Find("big.png");
    ASSERT_NE(e, nullptr);
    // 700 rows need three tiles, as two cover only 512. With four across that makes 12, stored row
    // by row, so tiles[3] ends the first row.
    EXPECT_EQ(e->tilesAcross, 4);
    EXPECT_EQ(e->tilesDown, 3);
    ASSERT_EQ(e->tiles.size(), 12u);
    EXPECT_EQ(e->imageWidth, 1000);
    for (const TextureTile& t : e->tiles) {
        EXPECT_EQ(t.width, 256);
        EXPECT_EQ(TopOf(t).Width, 256u);
    }
    // The last column holds 232 pixels of the image, the rest stays transparent.
    const auto last = TopPixels(e->tiles[3]);
    EXPECT_EQ(last[231], 0xFFFF0000u);
    EXPECT_EQ(last[232], 0u);
    EXPECT_EQ(e->tiles[0].texture->GetPriority(), 15u);
}

TEST_F(TextureCache, LowResolutionHalvesTilesButKeepsFullSizes)
{
    Start(256, true);
    ASSERT_EQ(LoadPng("big.png", 1000, 700), 1);
    const TextureEntry* e = cache->Find("big.png");
    ASSERT_NE(e, nullptr);
    // Entry and tile sizes stay in full-size pixels; only the texture behind them shrinks, here
    // from 256 to 128.
    EXPECT_EQ(e->tileWidth, 256);
    EXPECT_EQ(TopOf(e->tiles[3]).Width, 128u);
    EXPECT_EQ(e->tiles[3].width, 256);
    // The last column: (232 + 1) / 2 = 116, one more as it is below 128.
    const auto last = TopPixels(e->tiles[3]);
    EXPECT_EQ(last[116], 0xFFFF0000u);
    EXPECT_EQ(last[117], 0u);
}

TEST_F(TextureCache, LowResolutionOnAPaddingDevice)
{
    platform_testing::SetPowerOfTwoTextures(true);
    Start(0, true);
    ASSERT_EQ(LoadPng("pic.png", 300, 200), 1);
    const TextureEntry* e = cache->Find("pic.png");
    ASSERT_NE(e, nullptr);
    // 300 x 200 is padded to the next powers of two, 512 x 256, and the texture is then half of
    // that.
    EXPECT_EQ(e->tiles[0].width, 512);
    EXPECT_EQ(e->tiles[0].height, 256);
    const D3DSURFACE_DESC top = TopOf(e->tiles[0]);
    EXPECT_EQ(top.Width, 256u);
    EXPECT_EQ(top.Height, 128u);
    // Destination (0, 0, 151, 101).
    const auto pixels = TopPixels(e->tiles[0]);
    // The right and bottom edges are exclusive: (300 + 1) / 2 + 1 = 151 and (200 + 1) / 2 + 1 =
    // 101, so (150, 100) is the last pixel with ink.
    EXPECT_EQ(pixels[100 * 256 + 150] >> 24, 0xFFu);
    EXPECT_EQ(pixels[100 * 256 + 151], 0u);
    EXPECT_EQ(pixels[101 * 256], 0u);
}

TEST_F(TextureCache, BlankTexturesPadOrTile)
{
    platform_testing::SetPowerOfTwoTextures(true);
    Start(512);
    const TextureEntry* message = cache->Find("MESSAGETEXTURE");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->tilesAcross, 2);
    EXPECT_EQ(message->tilesDown, 1);
    EXPECT_EQ(TopOf(message->tiles[1]).Height, 512u);
    // 300 x 100 becomes 512 x 128, which still fits the limit of 512.
    ASSERT_EQ(cache->CreateBlank("odd", 300, 100, 0, 0), 1);
    EXPECT_EQ(cache->Find("odd")->tiles[0].width, 512);  // the retry at powers of two
    EXPECT_EQ(cache->Find("odd")->tileHeight, 128);
}

TEST_F(TextureCache, ReferenceCountsAndBinding)
{
    Start();
    ASSERT_EQ(LoadPng("a.png", 8, 8), 1);
    // Loading a name that is already there succeeds and only raises the count; Get below leaves
    // the count at 2 but binds the first tile to stage 0.
    ASSERT_EQ(LoadPng("a.png", 8, 8), 1);
    EXPECT_EQ(cache->Find("a.png")->referenceCount, 2);
    TextureEntry* got = cache->Get("a.png");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->referenceCount, 2);
    IDirect3DTexture8* bound = nullptr;
    // GetTexture adds a reference of its own, given back below once the pointers are compared.
    g_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, got->tiles[0].texture);
    bound->Release();
    EXPECT_EQ(cache->Get(""), nullptr);
    EXPECT_EQ(cache->Get("missing.png"), nullptr);
    cache->Release("a.png");
    EXPECT_NE(cache->Find("a.png"), nullptr);
    cache->Release("a.png");
    EXPECT_EQ(cache->Find("a.png"), nullptr);
    cache->Release("a.png");  // unknown now: nothing
}

TEST_F(TextureCache, PurgeClassesAndKeptCopies)
{
    Start(0, true);
    ASSERT_EQ(LoadPng("anim.png", 8, 8, 2), 1);
    const auto stage = PngBytes(64, 32, Solid(64, 32, 0xFF00FF00));
    ASSERT_EQ(cache->LoadFromMemoryKeep("stage.png", stage.data(), static_cast<std::int32_t>(stage.size()), 0), 1);
    EXPECT_EQ(cache->KeptImages().size(), 1u);
    // Purge(0) drops the class 0 picture and spares class 2; Purge(3) then takes class 2 and the
    // blank message texture too. Neither touches the kept copies.
    cache->Purge(0);
    EXPECT_EQ(cache->Find("stage.png"), nullptr);
    EXPECT_NE(cache->Find("anim.png"), nullptr);
    cache->Purge(3);
    EXPECT_EQ(cache->Find("anim.png"), nullptr);
    EXPECT_EQ(cache->Find("MESSAGETEXTURE"), nullptr);
    // The stage picture comes back from its copy, halved again, once.
    const TextureEntry* rebuilt = cache->Get("stage.png");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->purgeClass, 0);
    EXPECT_EQ(rebuilt->imageWidth, 64);
    EXPECT_EQ(TopOf(rebuilt->tiles[0]).Width, 32u);
    EXPECT_EQ(cache->KeptImages().size(), 1u);
}

TEST_F(TextureCache, DamagedImagesLeaveNoEntry)
{
    Start(256);
    const auto png = PngBytes(8, 8, Solid(8, 8, 0xFFFFFFFF));
    auto absurd = BmpBytes(4, 4, Solid(4, 4, 0xFFFFFFFF));
    // A BMP's width is little-endian at bytes 18 to 21, so this reads 0x7FFFFFFF, or 2147483647.
    absurd[18] = 0xFF, absurd[19] = 0xFF, absurd[20] = 0xFF, absurd[21] = 0x7F;
    // In order: a PNG cut inside its width field, one that lost its 12-byte IEND chunk and the
    // data before it, the BMP with the huge width, and 40 bytes with no image signature.
    const std::vector<std::vector<unsigned char>> bad = {
        std::vector<unsigned char>(png.begin(), png.begin() + 18), std::vector<unsigned char>(png.begin(), png.end() - 30),
        absurd, std::vector<unsigned char>(40, 0x41)};
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(cache->LoadFromMemory("bad.png", NewCopy(bad[i]), static_cast<std::int32_t>(bad[i].size()), 2), 0) << i;
        EXPECT_EQ(cache->Find("bad.png"), nullptr) << i;
    }
    // A null pointer is refused even with a length above zero, and the keeping variant must not
    // store a copy either.
    EXPECT_EQ(cache->LoadFromMemory("null.png", nullptr, 10, 2), 0);
    EXPECT_EQ(cache->LoadFromMemoryKeep("null.png", nullptr, 10, 0), 0);
    EXPECT_TRUE(cache->KeptImages().empty());
}

TEST_F(TextureCache, RefusedTileCreationReleasesTheTilesMade)
{
    Start(256);
    // Counted after Start, so that the textures Create makes are already included.
    const int before = platform_testing::LiveResourceCount();
    // Set only after Start, or Create's own textures would meet the refusals. The image needs 4 x
    // 2 = 8 tiles, so creation stops partway through the grid.
    platform_testing::FailTextureCreations(1, 2);
    EXPECT_EQ(LoadPng("big.png", 1000, 300), 0);
    EXPECT_EQ(cache->Find("big.png"), nullptr);
    EXPECT_EQ(platform_testing::LiveResourceCount(), before);
}

TEST_F(TextureCache, JpegTakesItsSizeFromItsOwnHeader)
{
    Start();
    const auto jpeg = JpegBytes(40, 30, Solid(40, 30, 0xFF808080));
    ASSERT_EQ(cache->LoadFromMemory("photo.jpg", NewCopy(jpeg), static_cast<std::int32_t>(jpeg.size()), 0), 1);
    // No size is passed to the load, so 40 x 30 can only come from the JPEG data.
    EXPECT_EQ(cache->Find("photo.jpg")->imageWidth, 40);
    EXPECT_EQ(cache->Find("photo.jpg")->imageHeight, 30);
}

}  // namespace

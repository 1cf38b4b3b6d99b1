#include "game/play/TimeDigitImage.h"

#include <cstdio>

#include "engine/graphics/TextureManager.h"

TextureEntry* GetTimeDigitImage(std::uint32_t digit)
{
    if (digit > 9) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "time%02u.png", static_cast<unsigned>(digit));
    return TextureManager::Instance()->Get(name);
}

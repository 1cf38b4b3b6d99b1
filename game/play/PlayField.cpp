#include "game/play/PlayField.h"

namespace {
PlayField* g_playField = nullptr;
}

PlayField* PlayField::Instance()
{
    if (g_playField == nullptr) g_playField = new PlayField();
    return g_playField;
}

void PlayField::DestroyInstance()
{
    delete g_playField;
    g_playField = nullptr;
}

void PlayField::DrawReplay() {}

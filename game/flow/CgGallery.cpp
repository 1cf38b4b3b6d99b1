// Until the gallery is built it is left at once.
#include "game/flow/CgGallery.h"

void CgGallery::Enter() {}
int CgGallery::Update() { return 1; }
void CgGallery::Draw() {}

// A picture breaking into tumbling pieces.
#pragma once

class PictureShatter {};

// Small 2-D helpers for the board: vectors in board units, turns by degrees.
// Replays depend on these giving the same bits on every machine: single
// precision throughout, sine and cosine taken in double and rounded once.
#pragma once

#include <cmath>
#include <cstdint>

struct BoardVector {
    float x;
    float y;
};

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

inline float BoardCos(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }
inline float BoardSin(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }

inline float Length(BoardVector v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The zero vector stays zero.
inline BoardVector Normalised(BoardVector v)
{
    const float length = Length(v);
    if (length == 0.0f) return {0.0f, 0.0f};
    return {v.x / length, v.y / length};
}

// Turning by `degrees` maps (x, y) to (x cos - y sin, x sin + y cos).
inline BoardVector Turned(BoardVector v, float degrees)
{
    const float radians = degrees * DEGREES_TO_RADIANS;
    const float c = BoardCos(radians);
    const float s = BoardSin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Board position to grid index along one axis: position x 0.025 truncated
// toward zero. False when that lies off the 256 cells (or is not a number),
// so nothing out of range is ever converted.
inline bool CellCoordinate(float position, int* cell)
{
    const float scaled = position * 0.025f;
    if (!(scaled > -1.0f && scaled < 256.0f)) return false;
    *cell = static_cast<int>(scaled);
    return true;
}

// A drawn turn: the angle truncated toward zero to a 64-bit integer, whose
// low 32 bits as a signed number give 0..359 degrees. Angles beyond the
// 64-bit range, and not-a-number, give 0.
inline std::int32_t WholeDegrees(float degrees)
{
    if (!(degrees > -9.2e18f && degrees < 9.2e18f)) return 0;
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(degrees))));
    const std::int32_t reduced = low % 360;
    return reduced < 0 ? reduced + 360 : reduced;
}

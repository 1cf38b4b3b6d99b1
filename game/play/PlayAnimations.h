// The announcers and hole animations that both the play tick and the play
// screen name.
#pragma once

inline constexpr const char* READY_GO_ANIMATION = "TQ_アナ_ready_go.pg8";
inline constexpr const char* CLEAR_ANIMATION = "TQ_アナ_clear.pg8";
inline constexpr const char* NEW_RECORD_ANIMATION = "TQ_アナ_clear_newrecord.pg8";
inline constexpr const char* TIME_UP_ANIMATION = "TQ_アナ_timeup.pg8";
inline constexpr const char* GAME_OVER_ANIMATION = "TQ_アナ_gameover.pg8";
inline constexpr const char* BLACK_HOLE_ANIMATION = "TQ_黒穴吸い込まれる.pg8";
inline constexpr const char* WHITE_HOLE_ANIMATION = "TQ_白穴吐き出す.pg8";

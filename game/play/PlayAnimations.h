// The announcers that more than one part of stage play starts or advances.
#pragma once

inline constexpr const char* READY_GO_ANIMATION = "TQ_アナ_ready_go.pg8";
inline constexpr const char* CLEAR_ANIMATION = "TQ_アナ_clear.pg8";
inline constexpr const char* NEW_RECORD_ANIMATION = "TQ_アナ_clear_newrecord.pg8";

// Wave output: 16-bit PCM buffers queued on a handle, played in order, each
// reported done through the handle's callback. Our own declarations; every
// handle plays through the one mixer (platform/audio).
#pragma once

#include <cstdint>

#include "platform/win32/Win32Types.h"

using DWORD_PTR = std::uintptr_t;
using MMRESULT = UINT;

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000u;
constexpr DWORD CALLBACK_NULL = 0x00000000u;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000u;
constexpr DWORD WAVE_ALLOWSYNC = 0x00000002u;

// Callback messages.
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

constexpr WORD WAVE_FORMAT_PCM = 1;

// Buffer flags.
constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_INQUEUE = 0x10;

constexpr UINT TIME_BYTES = 4;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
    } u;
};

// (handle, message, instance, parameter 1 = the WAVEHDR for WOM_DONE, parameter 2)
using WAVEOUTPROC = void (*)(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

// 1 when sound can be played, else 0.
UINT waveOutGetNumDevs();

// Opens a handle for 16-bit PCM, mono or stereo, at any rate; the mixer
// converts it. The callback (CALLBACK_FUNCTION) runs on the audio thread or
// inside waveOutReset; it must not call waveOut functions itself.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// WAVERR_STILLPLAYING while the buffer is queued; a buffer never prepared is fine.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Queues a prepared buffer; playing starts at once. One WOM_DONE per buffer,
// in write order, once its last sample has been mixed.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Stops at once: every queued buffer is marked done, with its WOM_DONE, before
// this returns; the position goes back to 0.
MMRESULT waveOutReset(HWAVEOUT device);
// Bytes played since opening or the last reset; it stands still while the
// queue is empty. Always answered in TIME_BYTES.
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, UINT timeSize);
// WAVERR_STILLPLAYING while buffers are queued. Once it returns, the
// callback is never called again for this handle.
MMRESULT waveOutClose(HWAVEOUT device);

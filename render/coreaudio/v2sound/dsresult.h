// Result codes and flags of the sound buffer classes, with the values of the sound API
// they were written against: 32-bit codes, negative means failure.
#pragma once

#include <cstdint>

namespace Audio {

using DsResult = int32_t;

constexpr DsResult S_OK = 0;
constexpr DsResult S_FALSE = 1;
constexpr DsResult DS_NO_VIRTUALIZATION = 0x0878000A;
constexpr DsResult E_NOTIMPL = int32_t(0x80004001u);
constexpr DsResult E_NOINTERFACE = int32_t(0x80004002u);
constexpr DsResult E_FAIL = int32_t(0x80004005u);
constexpr DsResult E_UNEXPECTED = int32_t(0x8000FFFFu);
constexpr DsResult E_OUTOFMEMORY = int32_t(0x8007000Eu);
constexpr DsResult E_INVALIDARG = int32_t(0x80070057u);
constexpr DsResult CO_E_NOTINITIALIZED = int32_t(0x800401F0u);
constexpr DsResult DSERR_BADFORMAT = int32_t(0x88780064u);
constexpr DsResult DSERR_NODRIVER = int32_t(0x88780078u);
constexpr DsResult DSERR_BUFFERLOST = int32_t(0x88780096u);

inline bool Succeeded(DsResult result) { return result >= 0; }
inline bool Failed(DsResult result) { return result < 0; }

// Buffer capability flags.
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr uint32_t DSBCAPS_CTRL3D = 0x10;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_CTRLFX = 0x200;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr uint32_t DSBCAPS_MUTE3DATMAXDISTANCE = 0x20000;
constexpr uint32_t DSBCAPS_LOCDEFER = 0x40000;

// Play flags.
constexpr uint32_t DSBPLAY_LOOPING = 0x1;
constexpr uint32_t DSBPLAY_TERMINATEBY_DISTANCE = 0x10;
constexpr uint32_t DSBPLAY_TERMINATEBY_PRIORITY = 0x20;

/// Cooperative level of the device: priority.
constexpr int32_t DSSCL_PRIORITY = 2;

/// 3D placement of a buffer or of the listener (kept; the mixer plays every sound in 2D).
struct Sound3DParams {
    uint32_t size = 64;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float front[3] = {0, 0, 0};
    float top[3] = {0, 0, 0};
    float distanceFactor = 0.0f;
    float rolloffFactor = 0.0f;
    float dopplerFactor = 0.0f;
};

}  // namespace Audio

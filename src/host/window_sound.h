// The window's sound: the card's register writes heard live through an SDL audio device. The
// writes are queued from the start (host/audio_stream.h); the device opens with the window, so
// that a program that finds no display ends without touching the sound system. Where no device
// opens, SDL's dummy driver keeps the audio clock running and one line says so. The volume and
// mute act on the device's samples only (host/volume.h), never on the chip or the captures.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "host/audio_stream.h"

struct Machine;

// What the audio callback reads: the stream and the gain applied after it.
struct SoundOutput {
    AudioStream* stream = nullptr;
    std::atomic<float> gain{1.0f};
};

struct WindowSound {
    std::unique_ptr<AudioStream> stream;  // null: the card is not heard (--no-sound)
    SoundOutput output;
    std::uint32_t device = 0;  // SDL's audio device, 0 while none is open
    bool tried = false;        // the device was asked for (once a run)
    std::string driver;        // the driver it opened on, for the statistics
};

// Listens to the machine's card from now on; its writes wait in the stream for the device.
void soundAttach(WindowSound& sound, Machine& machine);
// A run from a loaded state: the stream's chip goes on from `chip` as it stands, before the
// device opens.
void soundResume(WindowSound& sound, const Ym3812& chip);
// Mid-run, the game having gone back to a state: the stream's chip goes on from `chip` with
// machine time 0 at steady-clock `originNs` and settled to `settledUntil`, the device kept out
// meanwhile, so that the sound goes on from the state's moment.
void soundResumeAt(WindowSound& sound, const Ym3812& chip, std::int64_t originNs,
                   std::uint64_t settledUntil);
// Silence until the next resume (the game is going back); the card's writes are unheard.
void soundHold(WindowSound& sound);
// Opens the device (once; the dummy driver when none opens) and starts it playing.
void soundOpen(WindowSound& sound);
// Sets the gain for a volume of 0..100 % and the mute.
void soundSetVolume(WindowSound& sound, int volume, bool muted);
// Holds the device still (while time stands still) or lets it play on.
void soundPause(WindowSound& sound, bool paused);
// Where machine time 0 lies on the steady clock and how far machine time is settled.
void soundPublishClock(WindowSound& sound, std::int64_t originNs, std::uint64_t settledUntil);
// Closes the device (printing the stream's counters when QUORVEN_AUDIO_STATS is set). The
// stream stays attached to the card and hears nothing more.
void soundClose(WindowSound& sound);

/*
 * Carries the sound card's register writes to an SDL audio device. The card's listener queues each
 * write with its machine time in the AudioStream; SDL's audio thread then calls audioCallback,
 * which renders samples from that stream and applies the gain. The two sides share the stream and
 * the SoundOutput. soundAttach has to come first, since without a stream soundOpen opens nothing,
 * and soundOpen tries for a device only once.
 */
#include "host/window_sound.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "host/quiet_stderr.h"
#include "host/volume.h"
#include "machine/machine.h"

namespace {

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_FRAMES = 256;  // 5.3 ms a callback at 48 kHz (SDL wants a power of two)

void audioCallback(void* context, Uint8* bytes, int length) {
    // Read before any rendering, so that the time the rendering takes does not shift the moment
    // handed to the stream.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto& output = *static_cast<SoundOutput*>(context);
    auto* samples = reinterpret_cast<float*>(bytes);
    // SDL gives the length in bytes: 1024 bytes are 256 mono float samples.
    int count = length / static_cast<int>(sizeof(float));
    audioRender(*output.stream, samples, count,
                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    applyVolume(samples, static_cast<std::size_t>(count),
                output.gain.load(std::memory_order_relaxed));
}

void queueAudioWrite(void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
    audioQueueWrite(*static_cast<AudioStream*>(context), time, reg, value);
}

// The average error is guarded against a run with no locked callbacks, which would divide by zero.
// The device clock is shown with the sign of rateAdjust turned round: 0.001 prints as -0.100 %.
void printCounters(const WindowSound& sound) {
    const AudioStream& s = *sound.stream;
    const AudioCounters& c = s.counters;
    std::fprintf(
        stderr,
        "quorven: audio: driver %s, %.0f Hz, %d frames a callback; %llu callbacks, "
        "%llu underruns, %llu gaps, %llu late writes, %llu dropped, %llu resyncs; "
        "latency %.1f ms, raised %llu times to %.1f ms at most, %.1f ms at the end; "
        "timeline error %.2f ms on average, %.2f ms at most; device clock %+.3f %%\n",
        sound.driver.c_str(), s.deviceRate, s.bufferFrames,
        static_cast<unsigned long long>(c.callbacks.load()),
        static_cast<unsigned long long>(c.underruns.load()),
        static_cast<unsigned long long>(c.gaps.load()),
        static_cast<unsigned long long>(c.lateWrites.load()),
        static_cast<unsigned long long>(c.dropped.load()),
        static_cast<unsigned long long>(c.resyncs.load()), s.baseLatencyUs / 1000.0,
        static_cast<unsigned long long>(c.latencyRaises.load()), s.mostLatencyUs / 1000.0,
        s.latencyUs / 1000.0,
        s.lockedCallbacks ? 1000.0 * s.errorSum / static_cast<double>(s.lockedCallbacks) : 0.0,
        1000.0 * s.errorMax, -100.0 * s.rateAdjust);
}

}  // namespace

void soundAttach(WindowSound& sound, Machine& machine) {
    sound.stream = std::make_unique<AudioStream>();
    audioStreamInit(*sound.stream, AUDIO_RATE, AUDIO_FRAMES);
    sound.stream->latencyBoundUs = AUDIO_LATENCY_MAX_US;  // a busy machine delays the sound
    sound.output.stream = sound.stream.get();
    if (oplAddListener(machine.opl, queueAudioWrite, sound.stream.get())) return;
    // A stream the card does not feed would play silence: no stream and no device instead.
    std::fprintf(stderr, "quorven: the sound card takes no more listeners: no sound\n");
    // The callback's pointer is cleared before the stream is freed, so it never dangles.
    sound.output.stream = nullptr;
    sound.stream.reset();
}

void soundResume(WindowSound& sound, const Ym3812& chip) {
    if (sound.stream) audioStreamResume(*sound.stream, chip);
}

void soundResumeAt(WindowSound& sound, const Ym3812& chip, std::int64_t originNs,
                   std::uint64_t settledUntil) {
    if (!sound.stream) return;
    // The lock keeps the callback from running between the two calls, where it would render the
    // resumed chip against the old clock.
    if (sound.device) SDL_LockAudioDevice(sound.device);
    audioStreamResume(*sound.stream, chip);
    audioPublishClock(*sound.stream, originNs, settledUntil);
    if (sound.device) SDL_UnlockAudioDevice(sound.device);
}

void soundHold(WindowSound& sound) {
    if (sound.stream) audioStreamHold(*sound.stream);
}

void soundOpen(WindowSound& sound) {
    if (!sound.stream || sound.device || sound.tried) return;
    sound.tried = true;
    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = AUDIO_FRAMES;
    want.callback = audioCallback;
    want.userdata = &sound.output;
    SDL_AudioSpec have{};
    auto open = [&]() -> SDL_AudioDeviceID {
        QuietStderr quiet;  // ALSA's own lines while it looks for a device
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        // Only the rate and the buffer size may differ from what was asked; SDL converts format
        // and channels itself, so the callback can count on mono floats.
        return SDL_OpenAudioDevice(
            nullptr, 0, &want, &have,
            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    };
    sound.device = open();
    if (!sound.device) {
        // The card is still there, only unheard: the dummy driver keeps the audio clock running.
        std::string reason = SDL_GetError();
        // The reason was copied first because later SDL calls may overwrite the error text. SDL
        // chooses its driver when the audio subsystem starts, so the subsystem is shut down before
        // the variable is set and open() starts it again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        sound.device = open();
        std::fprintf(stderr, "quorven: no audio device (%s): the music plays unheard\n",
                     reason.c_str());
    }
    if (!sound.device) {
        std::fprintf(stderr, "quorven: no audio at all: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    sound.driver = driver ? driver : "?";
    // An opened device starts paused, so the stream learns the real rate and buffer size before
    // the first callback asks for samples.
    audioStreamSetDevice(*sound.stream, have.freq, have.samples);
    SDL_PauseAudioDevice(sound.device, 0);
}

void soundSetVolume(WindowSound& sound, int volume, bool muted) {
    // Relaxed order is enough: the gain is a single value and no other data is published with it.
    // The callback picks it up at its next buffer.
    sound.output.gain.store(volumeGain(volume, muted), std::memory_order_relaxed);
}

void soundPause(WindowSound& sound, bool paused) {
    if (sound.device) SDL_PauseAudioDevice(sound.device, paused ? 1 : 0);
}

void soundPublishClock(WindowSound& sound, std::int64_t originNs, std::uint64_t settledUntil) {
    if (sound.stream) audioPublishClock(*sound.stream, originNs, settledUntil);
}

void soundClose(WindowSound& sound) {
    if (!sound.stream || !sound.device) return;
    SDL_CloseAudioDevice(sound.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound.device = 0;
    // Printed only after the device is closed: no callback runs any more, so the stream's plain
    // fields can be read without a lock.
    if (std::getenv("QUORVEN_AUDIO_STATS")) printCounters(sound);
}

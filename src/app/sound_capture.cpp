/*
 * Turns a run's sound into up to three files: sample data, a VGM command stream and a text
 * register log. Samples reach takeSamples through the chip's sink, while register writes reach
 * captureWrite through the card's listener, and both paths keep their running counts in the shared
 * SoundCapture. The startSoundCapture call writes provisional headers and hooks up the sources;
 * finishSoundCapture must follow it, because only then are the sizes known and the headers written
 * again in place.
 */
#include "app/sound_capture.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "app/output_file.h"
#include "app/wav_format.h"
#include "core/little_endian.h"
#include "machine/opl2_card.h"

namespace {

// Called with 0 samples at the start and with the final count at the end. With 0 samples the RIFF
// size is 36 and the data size 0; with 1,000 samples they are 2,036 and 2,000.
std::array<std::uint8_t, WAV_HEADER_SIZE> wavHeader(std::uint64_t samples) {
    std::array<std::uint8_t, WAV_HEADER_SIZE> h{};
    // A capture too long for the 32-bit sizes keeps the largest size they hold.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        WAV_FRAME_BYTES * samples, 0xFFFFFFFFu - (WAV_HEADER_SIZE - WAV_RIFF_SIZE_BASE)));
    std::copy_n("RIFF", 4, &h[WAV_RIFF_AT]);
    writeLe32(&h[WAV_RIFF_SIZE_AT],
              static_cast<std::uint32_t>(WAV_HEADER_SIZE - WAV_RIFF_SIZE_BASE) + dataBytes);
    std::copy_n("WAVEfmt ", 8, &h[WAV_WAVE_FMT_AT]);
    writeLe32(&h[WAV_FORMAT_SIZE_AT], WAV_FORMAT_CHUNK_SIZE);
    writeLe16(&h[WAV_FORMAT_AT], WAV_FORMAT_PCM);
    writeLe16(&h[WAV_CHANNELS_AT], WAV_CHANNELS);
    writeLe32(&h[WAV_RATE_AT], WAV_SAMPLE_RATE);
    writeLe32(&h[WAV_BYTE_RATE_AT], WAV_FRAME_BYTES * WAV_SAMPLE_RATE);
    writeLe16(&h[WAV_FRAME_BYTES_AT], WAV_FRAME_BYTES);
    writeLe16(&h[WAV_BITS_AT], WAV_BITS);
    std::copy_n("data", 4, &h[WAV_DATA_AT]);
    writeLe32(&h[WAV_DATA_SIZE_AT], dataBytes);
    return h;
}

// Offsets in this header count from their own field, not from the file's start. With one byte of
// data the file has 129 bytes and the end offset is 128 + 1 - 4 = 125; the data offset is 128 - 52
// = 76.
std::array<std::uint8_t, VGM_HEADER_SIZE> vgmHeader(std::uint64_t dataBytes,
                                                    std::uint64_t samples) {
    std::array<std::uint8_t, VGM_HEADER_SIZE> h{};
    std::copy_n("Vgm ", 4, &h[VGM_IDENT_AT]);
    writeLe32(&h[VGM_EOF_OFFSET_AT],
              static_cast<std::uint32_t>(VGM_HEADER_SIZE + dataBytes - VGM_EOF_OFFSET_AT));
    writeLe32(&h[VGM_VERSION_AT], VGM_VERSION);
    writeLe32(&h[VGM_TOTAL_SAMPLES_AT], static_cast<std::uint32_t>(samples));
    writeLe32(&h[VGM_DATA_OFFSET_AT], VGM_HEADER_SIZE - VGM_DATA_OFFSET_AT);
    writeLe32(&h[VGM_YM3812_CLOCK_AT], OPL_CLOCK_HZ);
    return h;
}

// The chip's samples into the WAV, as they are made.
void takeSamples(void* context, const std::int16_t* samples, std::size_t count) {
    auto& capture = *static_cast<SoundCapture*>(context);
    std::array<std::uint8_t, 2 * 4096> bytes;
    while (count > 0) {
        // The samples go through a fixed stack buffer, so a call allocates nothing here whatever
        // `count` is: 10,000 samples leave as parts of 4,096, 4,096 and 1,808.
        std::size_t part = std::min(count, bytes.size() / 2);
        for (std::size_t i = 0; i < part; ++i)
            writeLe16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
        writeOutput(*capture.wav, bytes.data(), 2 * part);
        capture.wavSamples += part;
        samples += part;
        count -= part;
    }
}

// Waits in the VGM up to 44.1 kHz sample `target`.
void waitVgm(SoundCapture& capture, std::uint64_t target) {
    // A target at or before the present position writes nothing, so writes that fall on the same
    // VGM sample follow each other without a wait.
    while (capture.vgmSamples < target) {
        std::uint64_t wait = target - capture.vgmSamples;
        std::uint8_t command[3];
        std::size_t size = 1;
        // The exact frame lengths, 735 and 882, take one byte instead of three. They must be
        // tested before the general wait, which would accept them too.
        if (wait == VGM_60HZ_FRAME) {
            command[0] = VGM_WAIT_60HZ_FRAME;
        } else if (wait == VGM_50HZ_FRAME) {
            command[0] = VGM_WAIT_50HZ_FRAME;
        } else if (wait <= VGM_SHORT_WAIT_MOST) {
            // Waits of 1 to 16 fit in the command byte itself: 1 gives 70h, 16 gives 7Fh. The loop
            // condition rules out 0, which would give 6Fh.
            command[0] = static_cast<std::uint8_t>(VGM_SHORT_WAIT + wait - 1);
        } else {
            // A longer wait is split over several rounds of the loop: 70,000 becomes 65,535 and
            // then 4,465.
            wait = std::min<std::uint64_t>(wait, VGM_WAIT_MOST);
            command[0] = VGM_WAIT;
            writeLe16(&command[1], static_cast<std::uint16_t>(wait));
            size = 3;
        }
        writeOutput(*capture.vgm, command, size);
        capture.vgmBytes += size;
        capture.vgmSamples += wait;
    }
}

// A write into the VGM and the log at chip sample `sample` (counted from the capture's origin).
void captureWrite(SoundCapture& capture, std::uint64_t sample, std::uint8_t reg,
                  std::uint8_t value) {
    if (capture.vgm) {
        // The position is converted from the whole chip sample count each time, not from the step
        // since the last write, so rounding down never adds up: chip sample 1,000 is VGM sample
        // 887.
        waitVgm(capture, vgmSampleAt(sample));
        const std::uint8_t command[3] = {VGM_YM3812_WRITE, reg, value};
        writeOutput(*capture.vgm, command, sizeof command);
        capture.vgmBytes += sizeof command;
    }
    if (capture.oplLog) {
        char line[32];
        // A position line is written only when the position changes, so writes at one sample share
        // it. The initial logPosition of UINT64_MAX makes a first write at sample 0 still get its
        // `@0`.
        if (sample != capture.logPosition)
            writeOutput(*capture.oplLog,
                        std::string_view(line, static_cast<std::size_t>(std::snprintf(
                                                   line, sizeof line, "@%llu\n",
                                                   static_cast<unsigned long long>(sample)))));
        capture.logPosition = sample;
        writeOutput(*capture.oplLog,
                    std::string_view(line, static_cast<std::size_t>(std::snprintf(
                                               line, sizeof line, "%02X %02X\n", reg, value))));
    }
}

void onRegisterWrite(void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
    auto& capture = *static_cast<SoundCapture*>(context);
    // The subtraction is unsigned, so `time` must not lie before the capture's origin.
    captureWrite(capture, oplSampleAt(time) - capture.origin, reg, value);
}

}  // namespace

// Registers never written are left out, even though the chip holds a value for them. A key-on
// register holding its key bit appears twice: B0h at 31h gives 11h in its place in the order and
// 31h at the end, so a note starts only once the other registers are set.
std::vector<RegisterWrite> registerSetup(const ChipInStep& chip) {
    std::vector<RegisterWrite> writes, keys;
    for (int r = 0; r < OPL_REGISTERS; ++r) {
        if (!chip.written[r]) continue;
        auto reg = static_cast<std::uint8_t>(r);
        std::uint8_t value = chip.chip.regs[r];
        std::uint8_t keyBits = reg >= REG_KEY_BLOCK && reg < REG_KEY_BLOCK + OPL_CHANNELS
                                   ? KEY_ON_REGISTER_BIT
                               : reg == REG_RHYTHM ? DRUM_KEY_BITS
                                                   : 0;
        writes.push_back({reg, static_cast<std::uint8_t>(value & ~keyBits)});
        if (value & keyBits) keys.push_back({reg, value});
    }
    writes.insert(writes.end(), keys.begin(), keys.end());
    return writes;
}

// With no output set this does nothing and succeeds. The chip's sink and the card's listener are
// given the address of `capture`, so it must stay in place for as long as either can call back.
bool startSoundCapture(SoundCapture& capture, Opl2Card& card, bool fromState) {
    if (!capture.wav && !capture.vgm && !capture.oplLog) return true;
    capture.origin = fromState && capture.chip ? capture.chip->chip.samples : 0;
    if (capture.wav) {
        // Holds the header's room with zero sizes until finishSoundCapture knows the counts.
        auto header = wavHeader(0);
        writeOutput(*capture.wav, header.data(), header.size());
        capture.chip->sink = takeSamples;
        capture.chip->sinkContext = &capture;
    }
    if (capture.vgm) {
        auto header = vgmHeader(0, 0);
        writeOutput(*capture.vgm, header.data(), header.size());
    }
    if (capture.oplLog)
        writeOutput(
            *capture.oplLog,
            "# Quorven OPL2 register log: positions are chip samples at 3,579,545 Hz / 72\n");
    // These go out before the listener is added, so they precede the run's own writes, and all
    // stand at sample 0.
    if (fromState && capture.chip && (capture.vgm || capture.oplLog))
        for (const RegisterWrite& write : registerSetup(*capture.chip))
            captureWrite(capture, 0, write.reg, write.value);
    // A WAV alone needs no listener, since its samples come through the chip's sink.
    if (!capture.vgm && !capture.oplLog) return true;
    if (oplAddListener(card, onRegisterWrite, &capture)) return true;
    for (OutputFile* output : {capture.wav, capture.vgm, capture.oplLog})
        if (output) failOutput(*output, EBUSY);
    return false;
}

void finishSoundCapture(SoundCapture& capture, std::uint64_t endTime) {
    std::uint64_t end = oplSampleAt(endTime) - capture.origin;
    if (capture.wav) {
        // Must come before the header is built: samples delivered to takeSamples during this call
        // still raise wavSamples.
        catchUpChip(*capture.chip, endTime);
        auto header = wavHeader(capture.wavSamples);
        seekOutput(*capture.wav, 0);
        writeOutput(*capture.wav, header.data(), header.size());
    }
    if (capture.vgm) {
        // Waits out the time after the last register write, so the VGM lasts to the end of the run
        // and the header's total includes that tail.
        waitVgm(capture, vgmSampleAt(end));
        const std::uint8_t command = VGM_END_OF_DATA;
        writeOutput(*capture.vgm, &command, 1);
        // The end command counts as data, since the header's end offset covers it.
        capture.vgmBytes += 1;
        auto header = vgmHeader(capture.vgmBytes, capture.vgmSamples);
        seekOutput(*capture.vgm, 0);
        writeOutput(*capture.vgm, header.data(), header.size());
    }
    if (capture.oplLog) writeOutput(*capture.oplLog, "end " + std::to_string(end) + "\n");
}

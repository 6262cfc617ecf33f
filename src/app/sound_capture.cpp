/*
 * Records the writes to the OPL2 card's registers as a WAV, a VGM and a text log, whichever of
 * them have an output. startSoundCapture writes the headers and registers a listener; for each
 * write the listener first brings the WAV and VGM forward to the write's time, then passes the
 * write on. finishSoundCapture carries them to the end of the run and writes the headers again
 * with the final sizes. The counters in SoundCapture hold how far each output has come, so writes
 * must arrive in time order.
 */
#include "app/sound_capture.h"

#include <algorithm>
#include <array>

#include "app/output_file.h"
#include "machine/opl2_card.h"

namespace {

// 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
constexpr std::size_t WAV_HEADER_SIZE = 44;
constexpr std::size_t RENDER_CHUNK = 4096;

// Stores the low byte first whatever the host's byte order, as WAV and VGM need: 0x1234 becomes 34
// 12. Higher bits are dropped.
void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

std::array<std::uint8_t, WAV_HEADER_SIZE> wavHeader(std::uint64_t samples) {
    std::array<std::uint8_t, WAV_HEADER_SIZE> h{};
    // Two bytes per sample, capped so that adding 36 for the RIFF size cannot wrap in 32 bits.
    // 1000 samples give 2000 data bytes and a RIFF size of 2036.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(2 * samples, 0xFFFFFFFFu - (WAV_HEADER_SIZE - 8)));
    std::copy_n("RIFF", 4, h.begin());
    put32(&h[4], static_cast<std::uint32_t>(WAV_HEADER_SIZE - 8) + dataBytes);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    put32(&h[16], 16);  // format chunk size
    put16(&h[20], 1);   // PCM
    put16(&h[22], 1);   // mono
    put32(&h[24], WAV_SAMPLE_RATE);
    put32(&h[28], 2 * WAV_SAMPLE_RATE);  // bytes per second
    put16(&h[32], 2);                    // bytes per frame
    put16(&h[34], 16);                   // bits per sample
    std::copy_n("data", 4, h.begin() + 36);
    put32(&h[40], dataBytes);
    return h;
}

std::array<std::uint8_t, VGM_HEADER_SIZE> vgmHeader(std::uint64_t dataBytes,
                                                    std::uint64_t samples) {
    std::array<std::uint8_t, VGM_HEADER_SIZE> h{};
    std::copy_n("Vgm ", 4, h.begin());
    // Counted from the field's own position at byte 4, hence the minus 4. `dataBytes` must include
    // the end command.
    put32(&h[0x04], static_cast<std::uint32_t>(VGM_HEADER_SIZE + dataBytes - 4));  // EOF offset
    put32(&h[0x08], VGM_VERSION);
    put32(&h[0x18], static_cast<std::uint32_t>(samples));  // total samples
    // GD3 offset (14h), loop offset and samples (1Ch, 20h) stay 0: no tag, no loop.
    put32(&h[0x34], VGM_HEADER_SIZE - 0x34);  // data offset, relative to 34h
    put32(&h[0x50], OPL_CLOCK_HZ);            // YM3812 clock
    return h;
}

// Renders the WAV up to (not including) chip sample `sample`.
void renderWav(SoundCapture& capture, std::uint64_t sample) {
    std::array<std::int16_t, RENDER_CHUNK> samples;
    std::array<std::uint8_t, 2 * RENDER_CHUNK> bytes;
    // Goes in pieces that fit the buffers: from 0 to 10000 it renders 4096, 4096 and 1808 samples.
    // A position already reached renders nothing, so writes on one sample follow each other
    // directly.
    while (capture.wavSamples < sample) {
        std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(sample - capture.wavSamples, RENDER_CHUNK));
        ym3812Generate(*capture.chip, samples.data(), count);
        for (std::size_t i = 0; i < count; ++i)
            put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
        writeOutput(*capture.wav, bytes.data(), 2 * count);
        capture.wavSamples += count;
    }
}

// Waits in the VGM up to 44.1 kHz sample `target`.
void waitVgm(SoundCapture& capture, std::uint64_t target) {
    // Uses a one-byte command where one fits exactly, else three bytes with a 16-bit count. A wait
    // of 70000 takes two rounds, 65535 and then 4465.
    while (capture.vgmSamples < target) {
        std::uint64_t wait = target - capture.vgmSamples;
        std::uint8_t command[3];
        std::size_t size = 1;
        if (wait == 735) {
            command[0] = 0x62;  // one 60 Hz frame
        } else if (wait == 882) {
            command[0] = 0x63;  // one 50 Hz frame
        } else if (wait <= 16) {
            // The low four bits hold the wait less one: 1 sample is 0x70, 16 samples are 0x7F.
            command[0] = static_cast<std::uint8_t>(0x70 + wait - 1);
        } else {
            wait = std::min<std::uint64_t>(wait, 0xFFFF);
            command[0] = 0x61;
            put16(&command[1], static_cast<std::uint32_t>(wait));
            size = 3;
        }
        writeOutput(*capture.vgm, command, size);
        capture.vgmBytes += size;
        capture.vgmSamples += wait;
    }
}

void onRegisterWrite(void* context, std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
    auto& capture = *static_cast<SoundCapture*>(context);
    std::uint64_t sample = oplSampleAt(time);
    if (capture.wav) {
        // Rendering must come before the write, or the new register value would be heard in
        // samples that precede it.
        renderWav(capture, sample);
        ym3812Write(*capture.chip, reg, value);
    }
    if (capture.vgm) {
        // Converted from the absolute position, not from the gap since the last write, so rounding
        // does not add up over a long run.
        waitVgm(capture, vgmSampleAt(sample));
        const std::uint8_t command[3] = {VGM_YM3812_WRITE, reg, value};
        writeOutput(*capture.vgm, command, sizeof command);
        capture.vgmBytes += sizeof command;
    }
    if (capture.oplLog) {
        char line[32];
        // Writes on the same sample share one position line; a new one appears when the sample
        // changes.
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

}  // namespace

bool startSoundCapture(SoundCapture& capture, Opl2Card& card) {
    // With nothing to capture, no listener is added to the card.
    if (!capture.wav && !capture.vgm && !capture.oplLog) return true;
    if (capture.wav) {
        capture.chip = std::make_unique<Ym3812>();
        ym3812Reset(*capture.chip);
        // A header for zero samples takes up its 44 bytes now, so the sound data starts at its
        // final offset.
        auto header = wavHeader(0);
        writeOutput(*capture.wav, header.data(), header.size());
    }
    if (capture.vgm) {
        auto header = vgmHeader(0, 0);
        writeOutput(*capture.vgm, header.data(), header.size());
    }
    if (capture.oplLog)
        writeOutput(
            *capture.oplLog,
            "# Quorven OPL2 register log: positions are chip samples at 3,579,545 Hz / 72\n");
    // The listener is given the address of `capture`, which must therefore stay valid and unmoved
    // while the card can still report writes.
    return oplAddListener(card, onRegisterWrite, &capture);
}

// Call it once, after the last register write: `endTime` adds the sound or wait that follows that
// write.
void finishSoundCapture(SoundCapture& capture, std::uint64_t endTime) {
    std::uint64_t end = oplSampleAt(endTime);
    if (capture.wav) {
        renderWav(capture, end);
        auto header = wavHeader(capture.wavSamples);
        // Going back to the start needs a seekable output, and must wait until the last sample is
        // written and counted.
        seekOutput(*capture.wav, 0);
        writeOutput(*capture.wav, header.data(), header.size());
    }
    if (capture.vgm) {
        waitVgm(capture, vgmSampleAt(end));
        const std::uint8_t command = VGM_END_OF_DATA;
        writeOutput(*capture.vgm, &command, 1);
        // The end command is counted before the header is built, so the file size given there
        // includes it.
        capture.vgmBytes += 1;
        auto header = vgmHeader(capture.vgmBytes, capture.vgmSamples);
        seekOutput(*capture.vgm, 0);
        writeOutput(*capture.vgm, header.data(), header.size());
    }
    // Keeps the length of the run, which the last register write alone would not show.
    if (capture.oplLog) writeOutput(*capture.oplLog, "end " + std::to_string(end) + "\n");
}

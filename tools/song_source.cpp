/*
 * Reads a song written as text into a SongSource and refuses it with a SongError, naming file and
 * line, at the first fault. Each source is split into lines of tokens, and a single Reader takes
 * the lines of all sources in turn and fills the one song. Checks that need the whole song wait
 * until everything is read, as its parts may come in any order. The last check follows the song in
 * play order and depends on the ones before it, which prove that the positions and patterns it
 * visits exist.
 */
#include "song_source.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "music/module_format.h"

namespace {

// The index is the semitone within the octave. Each name is two characters, so the octave digit is
// the third character of a note.
constexpr const char* NOTE_NAMES[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};

struct Token {
    std::string text;
    // Tells "" or a quoted word from a bare one; parseName insists on it, the other readers don't
    // look at it.
    bool quoted = false;
};

struct Line {
    SourcePlace place;
    std::vector<Token> tokens;
};

[[noreturn]] void fail(const SourcePlace& place, const std::string& fault) {
    throw SongError(place.file, place.line, fault);
}

// Splits a line into blank-separated tokens; "..." is one token; '#' at the start of a token
// begins a comment (inside a token it is a sharp, as in C#4). A lone '|' only separates.
std::vector<Token> tokenize(const std::string& text, const SourcePlace& place) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Reached only at the start of a token, because the branches below take a whole token
            // at once.
            break;
        } else if (c == '"') {
            std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) fail(place, "unterminated quoted name");
            tokens.push_back({text.substr(i + 1, end - i - 1), true});
            // No blank is needed after the closing quote: "a"b gives two tokens.
            i = end + 1;
        } else {
            // Only a blank ends a bare word, so a quote, '#' or '|' inside it belongs to the word.
            std::size_t end = text.find_first_of(" \t\r", i);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(i, end - i);
            // Only a bare bar standing alone is dropped, so bars between cells don't change the
            // token counts that readPattern relies on.
            if (word != "|") tokens.push_back({word, false});
            i = end;
        }
    }
    return tokens;
}

// Lines without tokens are left out but still counted. Blank and comment lines may thus stand
// anywhere, even among a pattern's rows, while faults keep the right line number, and every Line
// has at least tokens[0].
std::vector<Line> splitLines(const SourceText& source) {
    std::vector<Line> lines;
    std::istringstream in(source.text);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        SourcePlace place{source.name, ++number};
        std::vector<Token> tokens = tokenize(text, place);
        if (!tokens.empty()) lines.push_back({place, std::move(tokens)});
    }
    return lines;
}

// A whole decimal number within [low, high].
int parseNumber(const std::string& text, int low, int high, const SourcePlace& place,
                const std::string& what) {
    // Six digits at most keep std::stoi from overflowing. Signs are refused, and leading zeros
    // stay decimal: 010 is 10.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        fail(place, what + " \"" + text + "\" is not a number");
    int value = std::stoi(text);
    if (value < low || value > high)
        fail(place, what + " " + text + " is outside " + std::to_string(low) + ".." +
                        std::to_string(high));
    return value;
}

// Gives -1 for a character that is no hex digit; both cases are accepted.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Notes count from 1, leaving 0 for "no note": C-0 is 1, C#4 is 4 * 12 + 1 + 1 = 50 and B-7 is 96.
std::uint8_t parseNote(const std::string& text, const SourcePlace& place) {
    if (text == "---") return 0;
    if (text.size() == 3 && text[2] >= '0' && text[2] <= '7') {
        for (int semitone = 0; semitone < 12; ++semitone)
            if (text.compare(0, 2, NOTE_NAMES[semitone]) == 0)
                return static_cast<std::uint8_t>((text[2] - '0') * 12 + semitone + 1);
    }
    fail(place, "note \"" + text + "\" is not a note from C-0 to B-7 or ---");
}

// Reads exactly three tokens from the pointer, so the caller must have checked that they are
// there. Dots leave the instrument or the effect as a new Cell has it.
Cell parseCell(const Token* tokens, int channel, const SourcePlace& place) {
    std::string where = "channel " + std::to_string(channel) + ": ";
    Cell cell;
    cell.note = parseNote(tokens[0].text, place);
    const std::string& instrument = tokens[1].text;
    if (instrument != "..") {
        // The number must have two digits, and 00 falls below the lowest instrument, so ".." is
        // the only way to write none.
        if (instrument.size() != 2)
            fail(place, where + "instrument \"" + instrument + "\" is not 01..31 or ..");
        cell.instrument = static_cast<std::uint8_t>(
            parseNumber(instrument, 1, SONG_INSTRUMENTS, place, where + "instrument"));
    }
    const std::string& effect = tokens[2].text;
    if (effect != "...") {
        // The length is tested before each character is taken, so a word of the wrong length gives
        // -1 three times and fails below. C3F gives effect 12 and parameter 3 * 16 + 15 = 63.
        int e = effect.size() == 3 ? hexDigit(effect[0]) : -1;
        int high = effect.size() == 3 ? hexDigit(effect[1]) : -1;
        int low = effect.size() == 3 ? hexDigit(effect[2]) : -1;
        if (e < 0 || high < 0 || low < 0)
            fail(place, where + "effect \"" + effect + "\" is not three hex digits or ...");
        cell.effect = static_cast<std::uint8_t>(e);
        cell.parameter = static_cast<std::uint8_t>(high * 16 + low);
    }
    return cell;
}

// "key=value" fields of an instrument line, each at most once.
std::map<std::string, std::string> parseFields(const Line& line) {
    std::map<std::string, std::string> fields;
    for (std::size_t i = 1; i < line.tokens.size(); ++i) {
        const std::string& word = line.tokens[i].text;
        // Split at the first '=', so a later one would belong to the value. Neither side may be
        // empty.
        std::size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == word.size())
            fail(line.place, "expected key=value, found \"" + word + "\"");
        std::string key = word.substr(0, equals);
        // emplace keeps the first value and reports false when the key is already there.
        if (!fields.emplace(key, word.substr(equals + 1)).second)
            fail(line.place, "\"" + key + "\" given twice");
    }
    return fields;
}

// Fields are removed as they are read, so whatever finish() still finds was never asked for and is
// unknown. That is why finish() must come after the last field. The place is a reference, so the
// line it comes from must outlive the reader.
struct FieldReader {
    std::map<std::string, std::string> fields;
    const SourcePlace& place;

    std::string take(const std::string& key) {
        auto found = fields.find(key);
        if (found == fields.end()) fail(place, "\"" + key + "\" is missing");
        // Copied before the erase, which destroys the stored string.
        std::string value = found->second;
        fields.erase(found);
        return value;
    }
    int number(const std::string& key, int high) {
        return parseNumber(take(key), 0, high, place, key);
    }
    // Returns the position of the value in the list, and callers put that number straight into
    // register bits. The order of the names is therefore the encoding and must not be sorted. A
    // missing optional field counts as the first name, which is "off" where it is used.
    int choice(const std::string& key, const std::vector<std::string>& names,
               bool optional = false) {
        if (optional && !fields.count(key)) return 0;
        std::string value = take(key);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (value == names[i]) return static_cast<int>(i);
        std::string list;
        for (const std::string& name : names)
            list += (list.empty() ? "" : "|") + name;
        fail(place, key + " \"" + value + "\" is not one of " + list);
    }
    void finish() {
        if (!fields.empty()) fail(place, "unknown field \"" + fields.begin()->first + "\"");
    }
};

// One operator line: returns its 20h, 60h, 80h, E0h and 40h bytes.
std::array<std::uint8_t, 5> parseOperator(const Line& line) {
    // All fields are taken before finish(), in an order that matters only for which fault is
    // reported first; in the source line they may stand in any order.
    FieldReader reader{parseFields(line), line.place};
    int multiple = reader.number("multiple", 15);
    int attack = reader.number("attack", 15);
    int decay = reader.number("decay", 15);
    int sustain = reader.number("sustain", 15);
    int release = reader.number("release", 15);
    int envelope = reader.choice("envelope", {"percussive", "sustained"});
    int wave = reader.choice("wave", {"sine", "half", "absolute", "quarter"});
    // The key-scale field's bit order is 0, 3, 1.5, 6 dB per octave.
    int keyScale = reader.choice("keyScale", {"0", "3", "1.5", "6"});
    int attenuation = reader.number("attenuation", 63);
    int tremolo = reader.choice("tremolo", {"off", "on"}, true);
    int vibrato = reader.choice("vibrato", {"off", "on"}, true);
    int keyScaleRate = reader.choice("keyScaleRate", {"off", "on"}, true);
    reader.finish();
    // Each field has been limited to its width, so no bits overlap. Vibrato on, sustained and
    // multiple 2 with the other switches off give 40h + 20h + 2 = 62h.
    return {static_cast<std::uint8_t>(tremolo << 7 | vibrato << 6 | envelope << 5 |
                                      keyScaleRate << 4 | multiple),
            static_cast<std::uint8_t>(attack << 4 | decay),
            static_cast<std::uint8_t>(sustain << 4 | release), static_cast<std::uint8_t>(wave),
            static_cast<std::uint8_t>(keyScale << 6 | attenuation)};
}

std::uint8_t parseChannelLine(const Line& line) {
    FieldReader reader{parseFields(line), line.place};
    int feedback = reader.number("feedback", 7);
    int connection = reader.choice("connection", {"fm", "additive"});
    reader.finish();
    // Feedback 5 with an additive connection gives 5 * 2 + 1 = 11.
    return static_cast<std::uint8_t>(feedback << 1 | connection);
}

// The name must be the last token of the line, at the given index; the empty name "" passes.
std::string parseName(const Line& line, std::size_t index, const std::string& what) {
    if (line.tokens.size() != index + 1 || !line.tokens[index].quoted)
        fail(line.place, "expected " + what + " number and a quoted name");
    const std::string& name = line.tokens[index].text;
    if (name.size() > SONG_NAME_LENGTH)
        fail(line.place, "name \"" + name + "\" is longer than 16 characters");
    // Bytes above 127 fail in either case: as negative values below 32, or as values above 126.
    for (char c : name)
        if (c < 32 || c > 126) fail(line.place, "name holds a character outside printable ASCII");
    return name;
}

// Fills one song over several calls of read(), one per source. Since the song stays the same, a
// song may be spread over files, and something given twice is noticed even across them. The line
// list and the position belong to a single source, so an instrument or pattern must end in the
// file where it begins.
class Reader {
  public:
    explicit Reader(SongSource& song) : song_(song) {}

    void read(const std::vector<Line>& lines) {
        lines_ = &lines;
        next_ = 0;
        while (next_ < lines.size()) {
            // The position moves on before the directive is handled, so readInstrument and
            // readPattern find their own lines next and leave the position after them.
            const Line& line = lines[next_++];
            const std::string& word = line.tokens[0].text;
            if (word == "tempo")
                readTempo(line);
            else if (word == "restart")
                readRestart(line);
            else if (word == "order")
                readOrder(line);
            else if (word == "instrument")
                readInstrument(line);
            else if (word == "pattern")
                readPattern(line);
            else
                fail(line.place, "unknown directive \"" + word + "\"");
        }
    }

  private:
    // Hands out the next line of a block. When the source ends too early, the fault is reported at
    // the block's first line, as there is no later line to name.
    const Line& nextLine(const SourcePlace& owner, const std::string& expected) {
        if (next_ >= lines_->size()) fail(owner, "ends before " + expected);
        return (*lines_)[next_++];
    }

    void readTempo(const Line& line) {
        // A negative tempo stands for "not given yet", since 0 is a valid tempo; restart works the
        // same way.
        if (song_.tempo >= 0) fail(line.place, "tempo given twice");
        if (line.tokens.size() != 2) fail(line.place, "expected \"tempo N\"");
        // The player uses only the low byte of the tempo word.
        song_.tempo = parseNumber(line.tokens[1].text, 0, 255, line.place, "tempo");
    }

    void readRestart(const Line& line) {
        if (song_.restart >= 0) fail(line.place, "restart given twice");
        if (line.tokens.size() != 2) fail(line.place, "expected \"restart N\"");
        // Only the capacity of the order list can be checked here, as the order may still follow.
        // checkSong compares the restart with the real length.
        song_.restart =
            parseNumber(line.tokens[1].text, 0, SONG_MAX_ORDER - 1, line.place, "restart");
        song_.restartPlace = line.place;
    }

    // Order lines add up: "order 0 1" and then "order 2" give 0 1 2. Faults of the whole list are
    // reported at the first of them.
    void readOrder(const Line& line) {
        if (line.tokens.size() < 2) fail(line.place, "expected \"order P P ...\"");
        if (song_.order.empty()) song_.orderPlace = line.place;
        for (std::size_t i = 1; i < line.tokens.size(); ++i) {
            if (song_.order.size() == SONG_MAX_ORDER)
                fail(line.place, "the order list holds more than 128 positions");
            song_.order.push_back(static_cast<std::uint8_t>(
                parseNumber(line.tokens[i].text, 0, SONG_PATTERNS - 1, line.place, "pattern")));
        }
    }

    void readInstrument(const Line& line) {
        if (line.tokens.size() < 2) fail(line.place, "expected instrument number and name");
        int number =
            parseNumber(line.tokens[1].text, 1, SONG_INSTRUMENTS, line.place, "instrument");
        // A reference into the song, so what follows fills the entry in place.
        InstrumentSource& instrument = song_.instruments[number];
        if (instrument.defined)
            fail(line.place, "instrument " + std::to_string(number) + " given twice");
        instrument.name = parseName(line, 2, "instrument");
        if (number > SONG_NAMED_INSTRUMENTS && !instrument.name.empty())
            fail(line.place, "the name area has no room for the name of instrument " +
                                 std::to_string(number) + " (give it \"\")");
        instrument.defined = true;
        instrument.place = line.place;
        // Held back until all three lines are read, because they may come in any order.
        std::array<std::uint8_t, 5> modulator{}, carrier{};
        bool seen[3] = {false, false, false};
        for (int i = 0; i < 3; ++i) {
            const Line& subLine =
                nextLine(line.place, "the instrument's channel, modulator and carrier lines");
            const std::string& word = subLine.tokens[0].text;
            int which = word == "channel"     ? 0
                        : word == "modulator" ? 1
                        : word == "carrier"   ? 2
                                              : -1;
            if (which < 0)
                fail(subLine.place,
                     "expected channel, modulator or carrier, found \"" + word + "\"");
            // Three lines, each of a known kind and none twice, mean that all three kinds are
            // present after the loop.
            if (seen[which]) fail(subLine.place, "\"" + word + "\" given twice");
            seen[which] = true;
            if (which == 0)
                instrument.registers[0] = parseChannelLine(subLine);
            else if (which == 1)
                modulator = parseOperator(subLine);
            else
                carrier = parseOperator(subLine);
        }
        // Interleaves the operators: registers 1 and 2 are the 20h bytes of modulator and carrier,
        // 3 and 4 the 60h bytes, and so on up to 10. Register 0 already holds the channel byte.
        for (int r = 0; r < 5; ++r) {
            instrument.registers[1 + 2 * r] = modulator[r];
            instrument.registers[2 + 2 * r] = carrier[r];
        }
    }

    void readPattern(const Line& line) {
        if (line.tokens.size() < 2) fail(line.place, "expected pattern number and name");
        int number = parseNumber(line.tokens[1].text, 0, SONG_PATTERNS - 1, line.place, "pattern");
        PatternSource& pattern = song_.patterns[number];
        if (pattern.defined) fail(line.place, "pattern " + std::to_string(number) + " given twice");
        pattern.name = parseName(line, 2, "pattern");
        pattern.defined = true;
        pattern.place = line.place;
        // Rows must all be written and come in order, from 00 to 63.
        for (int r = 0; r < SONG_ROWS; ++r) {
            const Line& row = nextLine(line.place, "its 64 rows");
            const std::vector<Token>& tokens = row.tokens;
            // The length is tested first, so row 5 must be written 05.
            if (tokens[0].text.size() != 2 ||
                parseNumber(tokens[0].text, 0, 99, row.place, "row") != r)
                fail(row.place, "expected row " + std::string(r < 10 ? "0" : "") +
                                    std::to_string(r) + " of pattern " + std::to_string(number));
            // A row number and three tokens for each of 9 channels make 28. This must hold before
            // parseCell is given pointers into the list: channel 8 reads tokens 25 to 27.
            if (tokens.size() != 1 + 3 * SONG_CHANNELS)
                fail(row.place, "expected 9 cells of note, instrument and effect");
            for (int c = 0; c < SONG_CHANNELS; ++c)
                pattern.rows[r][c] = parseCell(&tokens[1 + 3 * c], c, row.place);
            // Kept for checkSong, which finds faults in a cell long after its line is gone.
            pattern.rowPlaces[r] = row.place;
        }
    }

    SongSource& song_;
    const std::vector<Line>* lines_ = nullptr;
    std::size_t next_ = 0;
};

// Walks the song in play order, as the sequencer does, from order position 0 until a position
// and row repeat, and hands every row read to `visit`.
template <typename Visit>
void walkSong(const SongSource& song, Visit visit) {
    // A play state is a position and a row. There are finitely many of them, so the walk ends even
    // though the song itself loops.
    std::set<std::pair<int, int>> seen;
    int position = 0, row = 0;
    while (seen.emplace(position, row).second) {
        // Used without a range check, so order, jump targets, break rows and restart must have
        // been checked before.
        const PatternSource& pattern = song.patterns[song.order[position]];
        visit(pattern, row);
        bool jump = false, pending = false;
        int jumpTarget = 0, breakRow = 0;
        // Channels are taken in ascending order and the last word wins. A jump resets the row to
        // 0, so a break in an earlier channel loses its row, while one in a later channel sets the
        // row within the jump's target. The break parameter is decimal in hex digits: 16h means
        // row 16.
        for (const Cell& cell : pattern.rows[row]) {
            if (cell.effect == EFFECT_POSITION_JUMP)
                jump = pending = true, jumpTarget = cell.parameter, breakRow = 0;
            if (cell.effect == EFFECT_PATTERN_BREAK)
                pending = true, breakRow = (cell.parameter >> 4) * 10 + (cell.parameter & 15);
        }
        // The row is advanced in any case. At the end of a pattern without a jump or break,
        // breakRow is still 0 and the next position starts at its top.
        if (++row < SONG_ROWS && !pending) continue;
        // After the last position the song goes on at the restart position, unless a jump replaces
        // it.
        position = position + 1 < static_cast<int>(song.order.size()) ? position + 1 : song.restart;
        if (jump) position = jumpTarget;
        row = breakRow;
    }
}

// The order of the checks matters: the order list, restart, jumps and breaks are proved valid
// first, because walkSong indexes with them.
void checkSong(const SongSource& song) {
    SourcePlace whole{song.orderPlace.file, 0};
    if (song.tempo < 0) fail(whole, "the song has no tempo");
    if (song.order.empty()) fail(whole, "the song has no order list");
    if (song.restart < 0) fail(whole, "the song has no restart position");
    if (song.restart >= static_cast<int>(song.order.size()))
        fail(song.restartPlace, "restart " + std::to_string(song.restart) +
                                    " is not below the song length " +
                                    std::to_string(song.order.size()));
    for (std::uint8_t p : song.order)
        if (!song.patterns[p].defined)
            fail(song.orderPlace,
                 "the order list names pattern " + std::to_string(p) + ", which is not written");
    // Covers every written pattern, even one that the order list never names.
    for (const PatternSource& pattern : song.patterns) {
        if (!pattern.defined) continue;
        for (int r = 0; r < SONG_ROWS; ++r) {
            for (int c = 0; c < SONG_CHANNELS; ++c) {
                const Cell& cell = pattern.rows[r][c];
                const SourcePlace& place = pattern.rowPlaces[r];
                std::string where = "channel " + std::to_string(c) + ": ";
                if (cell.instrument && !song.instruments[cell.instrument].defined)
                    fail(place, where + "instrument " + std::to_string(cell.instrument) +
                                    " is not written");
                if (cell.effect == EFFECT_POSITION_JUMP && cell.parameter >= song.order.size())
                    fail(place, where + "position jump to " + std::to_string(cell.parameter) +
                                    " beyond the song length " + std::to_string(song.order.size()));
                // Each hex digit must be a decimal one, so 3Fh is refused for its low digit, and
                // 64h because row 64 is past the end.
                if (cell.effect == EFFECT_PATTERN_BREAK &&
                    ((cell.parameter >> 4) > 9 || (cell.parameter & 15) > 9 ||
                     (cell.parameter >> 4) * 10 + (cell.parameter & 15) >= SONG_ROWS))
                    fail(place, where + "pattern break to a row that is not 00..63 in decimal");
            }
        }
    }
    // Carried from pattern to pattern, so a channel may strike a note with an instrument it was
    // given much earlier in play order. Flags are only ever set, so a row played again could not
    // fail when it passed the first time, and stopping at the first repeat misses nothing.
    std::array<bool, SONG_CHANNELS> hasInstrument{};
    walkSong(song, [&](const PatternSource& pattern, int row) {
        for (int c = 0; c < SONG_CHANNELS; ++c) {
            const Cell& cell = pattern.rows[row][c];
            // Set before the note is tested, so an instrument in the same cell is enough.
            if (cell.instrument) hasInstrument[c] = true;
            // A struck note needs an instrument to load; effect 3 only sets a target.
            if (cell.note && cell.effect != EFFECT_TONE_PORTAMENTO && !hasInstrument[c])
                fail(pattern.rowPlaces[row], "channel " + std::to_string(c) +
                                                 ": a note is struck before the channel has "
                                                 "been given an instrument");
        }
    });
}

}  // namespace

// The reverse of parseNote: for 50, n is 49, 49 % 12 = 1 gives "C#" and 49 / 12 = 4 gives "C#4".
std::string noteName(std::uint8_t note) {
    if (note == 0) return "---";
    int n = note - 1;
    return NOTE_NAMES[n % 12] + std::to_string(n / 12);
}

SongSource parseSong(const std::vector<SourceText>& sources) {
    SongSource song;
    // One Reader for all sources, so that they add to the same song.
    Reader reader(song);
    for (const SourceText& source : sources) {
        std::vector<Line> lines = splitLines(source);
        reader.read(lines);
    }
    // Without an order line no file name has been stored, so the first source lends its name to
    // faults of the whole song.
    if (song.orderPlace.file.empty() && !sources.empty()) song.orderPlace.file = sources[0].name;
    checkSong(song);
    return song;
}

SongSource readSong(const std::vector<std::string>& paths) {
    std::vector<SourceText> sources;
    for (const std::string& path : paths) {
        // Binary mode may leave a carriage return at the end of a line; tokenize treats it as a
        // blank.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw SongError(path, 0, "cannot open the file");
        std::ostringstream text;
        text << in.rdbuf();
        // The path becomes the source's name, which is how it gets into error messages.
        sources.push_back({path, text.str()});
    }
    return parseSong(sources);
}

// Writes a placeholder sound for every name of the package's sound lists.
//
//   make_sounds [--data DIR] [--out MUSIC_DIR] [--quiet]
//
// Reads DIR/music_se_file.csv and DIR/music_bgm_file.csv (one column "file", names like
// "sword.mp3") and writes MUSIC_DIR/effect/<stem>.ogg (a short effect, drawn from the name's use)
// and MUSIC_DIR/bgm/<stem>.ogg (a loop whose end meets its start: every note's tail wraps around).
// Mono Ogg Vorbis at 22050 Hz. Synthesis uses fixed seeds and the Ogg stream serial comes from
// the name, so the same lists give the same bytes. A name without a recipe of its own gets one
// from its hash, so a new name in a list still sounds.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed | 1) {}
    float next() {  // -1 .. 1
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return (s % 20001) / 10000.0f - 1.0f;
    }
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One note or sweep: frequency glides from f0 to f1 over its length; an attack-decay envelope.
struct Tone {
    double start = 0, length = 0.1;  // seconds
    double f0 = 440, f1 = 440;
    Wave wave = Wave::Sine;
    float volume = 0.3f;
    double attack = 0.005, release = 0.05;  // release: the fade at the end
    float vibrato = 0;                      // depth in semitones, at 6 Hz
    float duty = 0.5f;                      // square
};

// Renders tones into a buffer; with wrap, samples past the end continue at the start.
void render(std::vector<float>& out, const std::vector<Tone>& tones, bool wrap, uint32_t seed) {
    Noise noise(seed);
    const size_t n = out.size();
    for (const Tone& t : tones) {
        const size_t first = size_t(std::lround(t.start * kRate));
        const size_t count = size_t(std::lround(t.length * kRate));
        double phase = 0;
        float held = 0, lowpass = 0;
        for (size_t i = 0; i < count; ++i) {
            const double time = double(i) / kRate, k = count > 1 ? double(i) / (count - 1) : 0;
            double f = t.f0 * std::pow(t.f1 / t.f0, k);
            if (t.vibrato != 0) f *= std::pow(2.0, t.vibrato * std::sin(2 * kPi * 6 * time) / 12);
            phase += f / kRate;
            phase -= std::floor(phase);
            float v = 0;
            switch (t.wave) {
                case Wave::Sine:
                    v = float(std::sin(2 * kPi * phase));
                    break;
                case Wave::Square:
                    v = phase < t.duty ? 0.7f : -0.7f;
                    break;
                case Wave::Triangle:
                    v = float(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
                    break;
                case Wave::Saw:
                    v = float(2 * phase - 1) * 0.7f;
                    break;
                case Wave::Noise: {
                    // Noise coloured by the frequency: a new value at f, lightly smoothed.
                    if (phase < f / kRate || i == 0) held = noise.next();
                    lowpass += (held - lowpass) * 0.5f;
                    v = lowpass;
                    break;
                }
            }
            double env = 1;
            if (time < t.attack) env = time / t.attack;
            const double left = t.length - time;
            if (left < t.release) env *= std::max(0.0, left / t.release);
            size_t at = first + i;
            if (at >= n) {
                if (!wrap) break;
                at %= n;
            }
            out[at] += float(v * env * t.volume);
        }
    }
}

double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// ---------------------------------------------------------------- effects

Tone tone(double start, double length, double f0, double f1, Wave w, float vol, double release = 0.04) {
    Tone t;
    t.start = start, t.length = length, t.f0 = f0, t.f1 = f1, t.wave = w, t.volume = vol, t.release = release;
    return t;
}

// Notes of an arpeggio from a base (semitones from A4), each step long.
void arpeggio(std::vector<Tone>& v, double start, double step, int base, std::initializer_list<int> steps,
              Wave w, float vol, double hold = 1.6) {
    int k = 0;
    for (int s : steps) {
        const double f = noteHz(base + s);
        v.push_back(tone(start + step * k++, step * hold, f, f, w, vol, step * hold * 0.7));
    }
}

std::vector<Tone> effectRecipe(const std::string& name, double& length) {
    std::vector<Tone> v;
    length = 0.4;
    auto N = Wave::Noise;
    if (name == "commonSe") {  // button press: a short bright blip
        length = 0.09;
        v.push_back(tone(0, 0.035, 1320, 1320, Wave::Square, 0.22f, 0.01));
        v.push_back(tone(0.035, 0.05, 1760, 1760, Wave::Square, 0.18f, 0.03));
    } else if (name == "sword") {  // a slash: a falling swish and a ring of steel
        length = 0.3;
        v.push_back(tone(0, 0.18, 6000, 1200, N, 0.5f, 0.1));
        v.push_back(tone(0.05, 0.25, 2400, 2300, Wave::Sine, 0.12f, 0.2));
    } else if (name == "tue") {  // a staff: a rising shimmer
        length = 0.45;
        arpeggio(v, 0, 0.06, 3, {0, 7, 12, 16, 19, 24}, Wave::Sine, 0.2f);
    } else if (name == "yari") {  // a thrust: a short burst and a thud
        length = 0.25;
        v.push_back(tone(0, 0.08, 3000, 5000, N, 0.45f, 0.05));
        v.push_back(tone(0.04, 0.16, 160, 70, Wave::Sine, 0.5f, 0.12));
    } else if (name == "yumi") {  // a bow: a plucked twang and the arrow's whistle
        length = 0.4;
        v.push_back(tone(0, 0.2, 330, 180, Wave::Triangle, 0.45f, 0.15));
        v.push_back(tone(0.05, 0.3, 3000, 1800, N, 0.15f, 0.2));
    } else if (name == "hissatu") {  // a critical: a boom, a crack and a rising flare
        length = 0.7;
        v.push_back(tone(0, 0.5, 120, 40, Wave::Sine, 0.7f, 0.4));
        v.push_back(tone(0, 0.3, 8000, 1500, N, 0.5f, 0.25));
        v.push_back(tone(0.1, 0.5, 400, 1600, Wave::Saw, 0.12f, 0.3));
    } else if (name == "kaihuku") {  // healing: a soft rising major chord
        length = 0.8;
        arpeggio(v, 0, 0.09, 3, {0, 4, 7, 12, 16}, Wave::Sine, 0.22f, 3.0);
    } else if (name == "jibaku") {  // self-destruct: a long explosion
        length = 1.0;
        v.push_back(tone(0, 0.9, 2000, 150, N, 0.7f, 0.7));
        v.push_back(tone(0, 0.8, 90, 30, Wave::Sine, 0.6f, 0.6));
    } else if (name == "kotai") {  // a swap of places: two quick whooshes
        length = 0.4;
        v.push_back(tone(0, 0.15, 1500, 4000, N, 0.3f, 0.1));
        v.push_back(tone(0.17, 0.15, 4000, 1500, N, 0.3f, 0.1));
    } else if (name == "tameru") {  // charging: a rising hum
        length = 0.7;
        Tone t = tone(0, 0.65, 150, 900, Wave::Saw, 0.2f, 0.1);
        t.vibrato = 0.4f;
        v.push_back(t);
    } else if (name == "engo") {  // covering an ally: a shield's clang
        length = 0.5;
        v.push_back(tone(0, 0.45, 1250, 1200, Wave::Square, 0.12f, 0.4));
        v.push_back(tone(0, 0.4, 1870, 1850, Wave::Sine, 0.2f, 0.35));
        v.push_back(tone(0, 0.05, 5000, 5000, N, 0.3f, 0.04));
    } else if (name == "tyohatu") {  // a taunt: a wobbling jeer
        length = 0.5;
        Tone t = tone(0, 0.22, 520, 620, Wave::Square, 0.16f, 0.05);
        t.vibrato = 1.5f;
        v.push_back(t);
        t.start = 0.24, t.f0 = 620, t.f1 = 460;
        v.push_back(t);
    } else if (name == "taihi") {  // retreat: a fast falling whoosh
        length = 0.35;
        v.push_back(tone(0, 0.3, 5000, 600, N, 0.35f, 0.2));
        v.push_back(tone(0, 0.25, 900, 300, Wave::Triangle, 0.15f, 0.2));
    } else if (name == "norou") {  // a curse: a dissonant fall
        length = 0.8;
        v.push_back(tone(0, 0.75, 440, 220, Wave::Saw, 0.15f, 0.4));
        v.push_back(tone(0, 0.75, 466, 233, Wave::Saw, 0.15f, 0.4));
    } else if (name == "dokubari") {  // a poison needle: a prick and bubbles
        length = 0.5;
        v.push_back(tone(0, 0.04, 3500, 3500, Wave::Square, 0.15f, 0.02));
        for (int k = 0; k < 4; ++k)
            v.push_back(tone(0.08 + 0.09 * k, 0.07, 300 + 90 * k, 700 + 90 * k, Wave::Sine, 0.2f));
    } else if (name == "hojo") {  // support: a bright upward chime
        length = 0.5;
        arpeggio(v, 0, 0.07, 10, {0, 5, 12}, Wave::Triangle, 0.22f, 2.5);
    } else if (name == "shine1") {  // sparkles
        length = 0.6;
        for (int k = 0; k < 6; ++k) {
            const double f = noteHz(27 + (k * 5) % 12);
            v.push_back(tone(0.07 * k, 0.18, f, f, Wave::Sine, 0.15f, 0.15));
        }
    } else if (name == "lvup") {  // level up: a quick fanfare
        length = 0.9;
        arpeggio(v, 0, 0.09, 3, {0, 4, 7}, Wave::Square, 0.14f, 1.0);
        v.push_back(tone(0.27, 0.55, noteHz(15), noteHz(15), Wave::Square, 0.16f, 0.3));
        v.push_back(tone(0.27, 0.55, noteHz(10), noteHz(10), Wave::Triangle, 0.16f, 0.3));
    } else if (name == "enemyDie") {  // a foe falls: a falling buzz and a puff
        length = 0.5;
        v.push_back(tone(0, 0.35, 600, 80, Wave::Square, 0.18f, 0.2));
        v.push_back(tone(0.1, 0.35, 2500, 400, N, 0.25f, 0.25));
    } else if (name == "blackAttackSe") {  // a dark blow: low and heavy
        length = 0.6;
        v.push_back(tone(0, 0.5, 90, 45, Wave::Saw, 0.35f, 0.35));
        v.push_back(tone(0, 0.2, 1200, 300, N, 0.4f, 0.15));
    } else if (name == "treasureBox") {  // a chest: a creak, then a chime
        length = 0.9;
        Tone creak = tone(0, 0.25, 180, 260, Wave::Saw, 0.12f, 0.05);
        creak.vibrato = 2.0f;
        v.push_back(creak);
        arpeggio(v, 0.28, 0.08, 15, {0, 4, 7, 12}, Wave::Sine, 0.2f, 3.0);
    } else if (name == "rein") {  // reincarnation: a long swelling shimmer
        length = 1.6;
        for (int k = 0; k < 4; ++k) {
            Tone t = tone(0, 1.5, noteHz(-9 + 7 * k), noteHz(-9 + 7 * k + 12), Wave::Sine, 0.12f, 0.6);
            t.attack = 0.6;
            v.push_back(t);
        }
    } else if (name == "drillsuc") {  // success: a bright jingle
        length = 0.8;
        arpeggio(v, 0, 0.1, 3, {0, 4, 7, 12}, Wave::Triangle, 0.22f, 1.2);
        v.push_back(tone(0.4, 0.35, noteHz(19), noteHz(19), Wave::Square, 0.1f, 0.25));
    } else if (name == "drillfail") {  // failure: a sagging wah-wah
        length = 0.9;
        for (int k = 0; k < 3; ++k) {
            Tone t = tone(0.25 * k, 0.24 + 0.2 * (k == 2), noteHz(-2 - k), noteHz(-3 - k - 2 * (k == 2)),
                          Wave::Square, 0.14f, 0.1);
            t.duty = 0.3f;
            v.push_back(t);
        }
    } else if (name == "gatyaStart") {  // the gacha: a drum roll rising to a hit
        length = 1.1;
        for (int k = 0; k < 14; ++k)
            v.push_back(tone(0.055 * k, 0.05, 800 + 80 * k, 600, N, 0.12f + 0.015f * k, 0.03));
        v.push_back(tone(0.8, 0.3, 2000, 800, N, 0.4f, 0.25));
        v.push_back(tone(0.8, 0.3, noteHz(15), noteHz(15), Wave::Square, 0.14f, 0.25));
    } else if (name == "soritaireSe") {  // a card flipped
        length = 0.12;
        v.push_back(tone(0, 0.03, 4000, 2000, N, 0.35f, 0.02));
        v.push_back(tone(0.02, 0.06, 900, 700, Wave::Triangle, 0.15f, 0.04));
    } else if (name == "dispRank") {  // a rank shown: a two-note fanfare
        length = 0.7;
        v.push_back(tone(0, 0.15, noteHz(10), noteHz(10), Wave::Square, 0.15f, 0.05));
        v.push_back(tone(0.16, 0.45, noteHz(15), noteHz(15), Wave::Square, 0.15f, 0.3));
        v.push_back(tone(0.16, 0.45, noteHz(10), noteHz(10), Wave::Triangle, 0.15f, 0.3));
    } else {  // no recipe: a blip whose pitch and shape come from the name
        const uint32_t h = hashOf(name);
        length = 0.3;
        const double f = noteHz(int(h % 24));
        v.push_back(tone(0, 0.25, f, f * (h & 256 ? 1.5 : 0.66), Wave(h % 4), 0.2f, 0.15));
    }
    return v;
}

// ---------------------------------------------------------------- music

struct Style {
    int bpm, root;  // root: semitones from A4
    bool minor;
    Wave lead, bass;
    int drums;  // 0 none, 1 soft, 2 driving
    int bars;   // of four beats
    float leadVol;
    std::vector<int> chords;  // degree of each bar (0-6)
};

Style musicStyle(const std::string& name) {
    if (name == "home")
        return {100, -9, false, Wave::Triangle, Wave::Sine, 1, 8, 0.16f, {0, 5, 3, 4, 0, 5, 3, 4}};
    if (name == "opning")
        return {72, -12, true, Wave::Sine, Wave::Triangle, 0, 8, 0.18f, {0, 5, 3, 4, 0, 3, 4, 0}};
    if (name == "ending")
        return {80, -7, false, Wave::Sine, Wave::Triangle, 1, 8, 0.18f, {0, 3, 4, 0, 5, 3, 4, 0}};
    if (name == "drill")
        return {120, -4, false, Wave::Square, Wave::Triangle, 1, 8, 0.1f, {0, 3, 0, 4, 0, 3, 4, 0}};
    if (name == "ranking")
        return {110, -2, false, Wave::Square, Wave::Triangle, 1, 8, 0.1f, {0, 4, 5, 3, 0, 4, 3, 4}};
    if (name.rfind("boss", 0) == 0) {
        const int k = int(hashOf(name) % 3);
        return {156 + 6 * k, -10 + k, true, Wave::Saw, Wave::Saw, 2, 8, 0.09f, {0, 0, 5, 4, 0, 0, 1, 4}};
    }
    if (name.rfind("battle", 0) == 0) {
        const int k = int(hashOf(name) % 4);
        return {136 + 4 * k,
                -7 + 2 * k,
                true,
                Wave::Square,
                Wave::Triangle,
                2,
                8,
                0.1f,
                {0, 5, 6, 4, 0, 5, 3, 4}};
    }
    const uint32_t h = hashOf(name);
    return {90 + int(h % 50),        -12 + int(h % 12), bool(h & 1), Wave::Triangle, Wave::Sine, 1, 8, 0.14f,
            {0, 3, 4, 0, 5, 3, 4, 0}};
}

std::vector<Tone> musicRecipe(const std::string& name, double& length) {
    const Style st = musicStyle(name);
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = st.minor ? kMinor : kMajor;
    auto degree = [&](int d) {  // semitones of a scale degree, any octave
        const int oct = (d >= 0 ? d / 7 : (d - 6) / 7);
        return scale[d - oct * 7] + 12 * oct;
    };
    const double beat = 60.0 / st.bpm;
    length = beat * 4 * st.bars;
    std::vector<Tone> v;
    Noise rnd(hashOf(name));
    // Melody: a four-bar phrase played twice, the second time ending on the root.
    std::vector<int> phrase;
    int at = 4;
    for (int k = 0; k < 16; ++k) {
        const int stepTo = int(rnd.next() * 2.5f);
        at = std::clamp(at + stepTo, 0, 9);
        phrase.push_back(at);
    }
    for (int bar = 0; bar < st.bars; ++bar) {
        const int chord = st.chords[size_t(bar) % st.chords.size()];
        const double t0 = bar * 4 * beat;
        // Bass: root of the chord on each beat (the fifth on beats 2 and 4 when driving).
        for (int b = 0; b < 4; ++b) {
            const int note = st.root - 12 + degree(chord + ((b % 2 && st.drums == 2) ? 4 : 0));
            v.push_back(
                tone(t0 + b * beat, beat * 0.9, noteHz(note), noteHz(note), st.bass, 0.22f, beat * 0.3));
            if (st.drums == 2)
                v.push_back(tone(t0 + (b + 0.5) * beat, beat * 0.4, noteHz(note + 12), noteHz(note + 12),
                                 st.bass, 0.12f, beat * 0.2));
        }
        // Pad: the chord's third and fifth, held.
        for (int d : {2, 4}) {
            const int note = st.root + degree(chord + d);
            Tone pad = tone(t0, beat * 4, noteHz(note), noteHz(note), Wave::Sine, 0.05f, beat);
            pad.attack = beat * 0.5;
            v.push_back(pad);
        }
        // Lead: two notes a beat, drawn from the phrase and moved onto the chord.
        for (int k = 0; k < 4; ++k) {
            int d = phrase[size_t((bar % 4) * 4 + k)] + chord % 3;
            if (bar == st.bars - 1 && k == 3) d = 7;  // home at the end of the loop
            const int note = st.root + 12 + degree(d);
            const double len = (k == 3 ? 1.0 : 0.5) * beat;
            Tone t =
                tone(t0 + k * beat, len * 0.95, noteHz(note), noteHz(note), st.lead, st.leadVol, len * 0.4);
            t.vibrato = st.lead == Wave::Sine ? 0.15f : 0;
            v.push_back(t);
            if (k != 3) {
                const int n2 = st.root + 12 + degree(d + (rnd.next() > 0 ? 1 : -1));
                v.push_back(tone(t0 + (k + 0.5) * beat, len * 0.95, noteHz(n2), noteHz(n2), st.lead,
                                 st.leadVol * 0.9f, len * 0.4));
            }
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths when driving.
        if (st.drums >= 1) {
            for (int b = 0; b < 4; ++b) {
                if (b % 2 == 0)
                    v.push_back(tone(t0 + b * beat, 0.12, 150, 50, Wave::Sine, 0.4f, 0.08));
                else
                    v.push_back(tone(t0 + b * beat, 0.1, 5000, 2500, Wave::Noise,
                                     st.drums == 2 ? 0.22f : 0.1f, 0.08));
                if (st.drums == 2)
                    for (int e = 0; e < 2; ++e)
                        v.push_back(
                            tone(t0 + (b + 0.5 * e) * beat, 0.03, 9000, 9000, Wave::Noise, 0.06f, 0.02));
            }
        }
    }
    return v;
}

// ---------------------------------------------------------------- encoding

bool writeOgg(const fs::path& path, const std::vector<float>& pcm, uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial & 0x7fffffff));
    std::vector<unsigned char> bytes;
    auto put = [&](const ogg_page& og) {
        bytes.insert(bytes.end(), og.header, og.header + og.header_len);
        bytes.insert(bytes.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t chunk = std::min<size_t>(1024, pcm.size() - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(chunk));
            std::copy(pcm.begin() + long(pos), pcm.begin() + long(pos + chunk), buf[0]);
            vorbis_analysis_wrote(&vd, int(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (chunk == 0 && !eos) {  // flush what is left
            while (ogg_stream_flush(&os, &og)) {
                put(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Peaks brought to 0.8 and a soft limit, so that sums of voices never clip.
void normalise(std::vector<float>& pcm) {
    float peak = 0;
    for (float s : pcm) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    const float g = 0.8f / peak;
    for (float& s : pcm) s = std::tanh(s * g * 1.1f) / std::tanh(1.1f) * 0.8f;
}

// The stems of a sound list ("sword.mp3" -> "sword"), header and blank lines skipped.
std::vector<std::string> readList(const fs::path& file, bool& ok) {
    std::vector<std::string> out;
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "make_sounds: cannot read %s\n", file.c_str());
        ok = false;
        return out;
    }
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            first = false;
            if (line == "file") continue;
        }
        if (line.empty()) continue;
        const std::string stem = line.substr(0, line.rfind('.'));
        if (stem.empty() || stem.find_first_of("/\\:.") != std::string::npos) {
            std::fprintf(stderr, "make_sounds: %s: rejected name \"%s\"\n", file.c_str(), line.c_str());
            ok = false;
            continue;
        }
        out.push_back(stem);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef TERVOLK_ASSETS_DIR
    fs::path data = fs::path(TERVOLK_ASSETS_DIR) / "data";
    fs::path out = fs::path(TERVOLK_ASSETS_DIR) / "music";
#else
    fs::path data = "assets/data", out = "assets/music";
#endif
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "usage: make_sounds [--data DIR] [--out MUSIC_DIR] [--quiet]\n");
            return 2;
        }
    }
    bool ok = true;
    int written = 0;
    for (const std::string& name : readList(data / "music_se_file.csv", ok)) {
        double length = 0;
        const std::vector<Tone> tones = effectRecipe(name, length);
        std::vector<float> pcm(size_t(length * kRate), 0.0f);
        render(pcm, tones, false, hashOf(name));
        normalise(pcm);
        if (writeOgg(out / "effect" / (name + ".ogg"), pcm, hashOf(name)))
            ++written;
        else
            ok = false;
    }
    for (const std::string& name : readList(data / "music_bgm_file.csv", ok)) {
        double length = 0;
        const std::vector<Tone> tones = musicRecipe(name, length);
        std::vector<float> pcm(size_t(std::lround(length * kRate)), 0.0f);
        render(pcm, tones, true, hashOf(name));
        normalise(pcm);
        if (writeOgg(out / "bgm" / (name + ".ogg"), pcm, hashOf(name)))
            ++written;
        else
            ok = false;
    }
    if (!quiet) std::printf("make_sounds: %d sounds written under %s\n", written, out.c_str());
    return ok ? 0 : 1;
}

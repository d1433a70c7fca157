// Writes the starting corpora of the importer fuzz targets
// (tests/fwk/fuzz/corpus/wintax_import and emd_import): small good files and
// the hostile ones the importers refuse (cut, absurd counts, rate 0, types
// outside the tables). Build and run it again after changing a seed:
//   cmake --build build --target make_import_corpus
//   build/tests/fwk/fuzz/make_import_corpus tests/fwk/fuzz/corpus
#include "RecordingFiles.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace recordings;

namespace {

// Sets just the name, rate and type; the other members keep the defaults of the struct, and
// callers such as wintaxLap change them afterwards.
WintaxChannel wintax(const std::string& name, uint16_t rate, uint8_t type = 3)
{
    WintaxChannel ch;
    ch.name = name;
    ch.rate = rate;
    ch.type = type;
    return ch;
}

// The rate is a double here, unlike in wintax, which allows the 12.5 of the Frac channel.
EmdChannel emd(const std::string& name, double rate, uint32_t type = 131)
{
    EmdChannel ch;
    ch.name = name;
    ch.rate = rate;
    ch.type = type;
    return ch;
}

WintaxFile wintaxLap()
{
    WintaxFile f;
    f.lengthMs = 2000;
    f.channels = {wintax("SPEED", 20), wintax("DIST", 10, 5), wintax("GPS_Latitude", 5, 5),
                  wintax("GEAR", 2, 0)};
    // Index 2 is GPS_Latitude by its place in the list above. main also changes channels 0, 1 and
    // 3 by index, so reordering the list moves those defects to other channels.
    f.channels[2].value = listed({4512, 0, 0, 4513});
    return f;
}

EmdFile emdRun()
{
    EmdFile f;
    f.blocks = 3;
    f.channels = {emd("Speed", 10), emd("Dist", 10, 4), emd("LapNum", 1, 2), emd("Temp", 2, 16),
                  emd("Frac", 12.5)};
    // Index 2 is LapNum; main relies on the positions of the other four channels in the same way.
    f.channels[2].value = listed({0, 1, 255});
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string wintaxDir = std::string(argv[1]) + "/wintax_import";
    const std::string emdDir = std::string(argv[1]) + "/emd_import";
    std::filesystem::create_directories(wintaxDir);
    std::filesystem::create_directories(emdDir);
    bool ok = true;
    // The file is written before ok is tested, so one failure does not keep the remaining files
    // from being written, yet it still decides the exit code. Taking the file by value as auto
    // serves both file types and lets callers go on changing their object.
    auto put = [&ok](const std::string& dir, const std::string& name, auto file) {
        ok = file.write(dir + "/" + name) && ok;
    };

    put(wintaxDir, "lap.bin", wintaxLap());
    WintaxFile fast;
    fast.lengthMs = 1000;
    fast.channels = {wintax("DIST", 10), wintax("VIB", 2000, 1)};
    put(wintaxDir, "above_1000hz.bin", fast);
    WintaxFile cut = wintaxLap();
    // The sum is 48 + 128 + 30 = 206 bytes, where 4 is the number of channels in wintaxLap and
    // must follow it if a channel is added. The second cut, at 47, ends one byte short of the
    // leading 48.
    cut.truncateTo = 48 + 4 * 32 + 30;
    put(wintaxDir, "truncated_samples.bin", cut);
    cut.truncateTo = 47;
    put(wintaxDir, "truncated_header.bin", cut);
    WintaxFile many = wintaxLap();
    // Changes the declared count alone; the file still has its four channels, so count and content
    // disagree.
    many.declaredChannels = 300;
    put(wintaxDir, "many_channels.bin", many);
    WintaxFile zero = wintaxLap();
    zero.channels[1].rate = 0;
    put(wintaxDir, "rate_zero.bin", zero);
    WintaxFile type = wintaxLap();
    type.channels[0].type = 7;
    put(wintaxDir, "undefined_type.bin", type);
    WintaxFile nameless = wintaxLap();
    nameless.channels[3].name = "";
    put(wintaxDir, "empty_channel_name.bin", nameless);
    WintaxFile longer = wintaxLap();
    // 4000000000 exceeds a signed 32-bit integer but fits an unsigned one. lengthMs stays at 2000,
    // so the declaration disagrees with the content.
    longer.declaredLengthMs = 4000000000ll;
    put(wintaxDir, "length_beyond_file.bin", longer);

    put(emdDir, "run.emd", emdRun());
    EmdFile emdCut = emdRun();
    // The sum is 688 + 1580 + 40 = 2308 bytes, with 5 for the channels of emdRun. The later cut at
    // 700 ends 12 bytes after the leading 688, inside the first 316-byte record.
    emdCut.truncateTo = 688 + 5 * 316 + 40;
    put(emdDir, "truncated_block.emd", emdCut);
    emdCut.truncateTo = 700;
    put(emdDir, "truncated_records.emd", emdCut);
    EmdFile emdMany = emdRun();
    emdMany.declaredChannels = 0xFFFFFFFFll;
    put(emdDir, "many_channels.emd", emdMany);
    EmdFile emdZero = emdRun();
    emdZero.channels[0].rateWord = 0;
    put(emdDir, "rate_zero.emd", emdZero);
    EmdFile emdHuge = emdRun();
    // blocks is set to 0 along with the largest 32-bit rate word, so the seed asks for a huge rate
    // without any blocks behind it.
    emdHuge.channels[1].rateWord = 0xFFFFFFFFll;
    emdHuge.blocks = 0;
    put(emdDir, "huge_rate.emd", emdHuge);
    EmdFile emdType = emdRun();
    emdType.channels[3].type = 1;
    put(emdDir, "undefined_type.emd", emdType);
    EmdFile emdBlank = emdRun();
    // Two spaces make a name that is blank but not empty, which a plain test for an empty string
    // would let through.
    emdBlank.channels[4].name = "  ";
    put(emdDir, "blank_channel_name.emd", emdBlank);
    EmdFile emdEmpty = emdRun();
    emdEmpty.blocks = 0;
    put(emdDir, "no_blocks.emd", emdEmpty);
    return ok ? 0 : 1;
}

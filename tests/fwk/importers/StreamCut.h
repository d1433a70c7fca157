// Streams that end early, as a source file cut after an importer opened and
// measured it: the fread of the test program is replaced for that.
#ifndef ORVANE_STREAM_CUT_H
#define ORVANE_STREAM_CUT_H

// While it lives, every stdio read stops at byte `offset` of its stream.
class StreamCut {
public:
    explicit StreamCut(long offset);
    ~StreamCut();
    StreamCut(const StreamCut&) = delete;
    StreamCut& operator=(const StreamCut&) = delete;
};

#endif

// The instrument kinds the program leaves out of its gadget registry.
#ifndef ORVANE_INSTRUMENT_KINDS_H
#define ORVANE_INSTRUMENT_KINDS_H

// While it lives, the plug-ins of the car-status and performance-index
// instruments, which the program leaves out, are registered: the layout
// managers made meanwhile have actions of those kinds.
class InstrumentKindsLeftOut {
public:
    InstrumentKindsLeftOut();
    ~InstrumentKindsLeftOut();
    InstrumentKindsLeftOut(const InstrumentKindsLeftOut&) = delete;
    InstrumentKindsLeftOut& operator=(const InstrumentKindsLeftOut&) = delete;

    static const char* const kCarStatus;
    static const char* const kVpi;
};

#endif

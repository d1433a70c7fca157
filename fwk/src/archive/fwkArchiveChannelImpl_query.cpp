// Channels: the resampling read, the min/max read and the time-window query.
#include "fwkArchiveImpl.h"
#include "fwkFileUtils.h"

#include <netcdf.h>

#include <cmath>
#include <cstring>

namespace {

// Largest double that converts to an unsigned 64-bit count without overflow;
// bigger values are clamped to it.
const double kMaxCount = 1.8e19;

// Written as !(x > 0.0) so that NaN ends up at 0 together with zero and negative input; converting
// NaN or a too large double to an integer is undefined in C++. Fractions are cut off: 2.9 gives 2.
unsigned long toCount(double x)
{
    if (!(x > 0.0)) {
        return 0;
    }
    return x < kMaxCount ? static_cast<unsigned long>(x) : static_cast<unsigned long>(kMaxCount);
}

} // namespace

// Reads the channel as if it had been sampled at another rate. A lower rate skips slots with a
// stride, a higher one repeats or interpolates samples, and a rate of 0 means the stored rate. The
// count is in output rows and is an upper limit; the variant's length tells how many came back.
_fwkCODE fwkArchiveChannelImpl::read(unsigned long first, unsigned long count, double rate, fwkVariant* out,
                                     fwkINTERPOLATION interpolation, boolean_t rounding)
{
    if (out == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_NULL_ARG;
    }
    if (rate < 0.0 || std::isnan(rate)) {
        FWK_LOG("Parameter <rate> must be > 0.0");
        return fwkE_INVALID;
    }
    fwkArchiveTimeDimImpl* dim = getDimension();
    if (dim == nullptr || !isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    const unsigned long used = dim->getLength();
    if (first > used) {
        FWK_LOG("Bad slot range");
        return fwkE_INVALID;
    }
    unsigned long step = 1;
    unsigned long up = 1;
    double ratio = 1.0;
    if (rate > 0.0) {
        // A time base without a rate (such as "@event") cannot be brought onto
        // another rate: its ratio is 0 and the expansion factor infinite.
        const double own = dim->getRate();
        // At a stored rate of 100, asking for 25 gives a ratio of 4, hence step 4 and up 1. Asking
        // for 400 gives 0.25, hence step 1 and up 4. One of the two factors is always 1.
        ratio = own / rate;
        if (!(ratio > 0.0) || !std::isfinite(ratio) || !std::isfinite(1.0 / ratio)) {
            FWK_LOG("Unable to resample channel %s of rate %g at %g Hz", getName(), own, rate);
            return fwkE_INVALID;
        }
        step = ratio >= 1.0 ? toCount(ratio) : 1;
        up = 1.0 / ratio >= 1.0 ? toCount(1.0 / ratio) : 1;
        // Only the skipping direction is rounded, and only above one half: a ratio of 2.7 takes
        // step 3 instead of 2, while 2.5 stays at 2.
        if (rounding && ratio > 1.0 && ratio - std::trunc(ratio) > 0.5) {
            ++step;
        }
    }
    if (ratio > 1.0) {
        // Counts the first slot and then the full steps after it: with 10 used slots, first 1 and
        // step 4 this is 8 / 4 + 1 = 3, slots 1, 5 and 9. The test on first keeps the subtraction
        // from wrapping when nothing is left.
        const unsigned long reachable = used > first ? (used - first - 1) / step + 1 : 0;
        if (count > reachable) {
            count = reachable;
        }
    } else if (up > 1) {
        // When expanding, count turns from output rows into stored rows: 10 rows at up 4 need 2
        // stored samples and yield 8 rows.
        count /= up;
    }
    // Needed for the paths that do not skip slots. A first beyond the used length was refused
    // earlier, so the difference cannot wrap.
    if (count > used - first) {
        count = used - first;
    }
    const fwkTYPE type = getType();
    unsigned long depth = 0;
    _fwkCODE code = checkedDepth(&depth);
    if (code != fwkOK) {
        return code;
    }
    // Sized for the expanded result from the start. The read below fills only the first count
    // rows, and the loop then spreads them over the rest. As count was divided by up before, the
    // product does not exceed the number of rows asked for.
    code = out->redef(type, count * up, depth);
    if (code != fwkOK) {
        FWK_LOG("Unable to redef variant");
        return code;
    }
    code = getStrided(first, count, step, out, "Unable to get slot");
    if (code != fwkOK || up <= 1) {
        return code;
    }
    // Expanded in place from the end, so that no sample is overwritten before
    // it is used.
    fwkVariant left;
    fwkVariant right;
    fwkVariant point;
    // Visits count - 1 down to 0; the decrement sits in the test because an unsigned index cannot
    // drop below zero. Rows written so far start at (i + 1) * up, which lies beyond row i + 1 as
    // up is at least 2, so sample i and its right neighbour are still the stored ones.
    for (unsigned long i = count; i-- > 0;) {
        code = out->get(&left, i, 1);
        if (code == fwkOK) {
            // The last sample has no right neighbour and is paired with itself.
            code = out->get(&right, i + 1 < count ? i + 1 : i, 1);
        }
        if (code != fwkOK) {
            FWK_LOG("Unable to read ");
            return code;
        }
        for (unsigned long p = 0; p < up; ++p) {
            // Without linear interpolation the left sample is simply repeated up times.
            const fwkVariant* value = &left;
            if (interpolation == INTERPOLATION_LINEAR) {
                code = point.interpolate(&left, &right, up, p);
                if (code != fwkOK) {
                    FWK_LOG("Unable to interpolate value");
                    return code;
                }
                value = &point;
            }
            // Sample i fills rows i * up to i * up + up - 1: with up at 4, sample 2 goes to rows 8
            // to 11.
            code = out->set(type, value->get(0, 0), 1, i * up + p);
            if (code != fwkOK) {
                FWK_LOG("Unable to set interpolated value");
                return code;
            }
        }
    }
    return fwkOK;
}

// Reduces each block of k slots to one row of minima and one of maxima, column by column. The two
// absolute variants are running extremes that the caller owns and shapes: they are merged into,
// not reset, so they can be carried over several calls.
_fwkCODE fwkArchiveChannelImpl::readMinMax(unsigned long first, unsigned long count, double rate,
                                           fwkVariant* minValues, fwkVariant* minAbsolute,
                                           fwkVariant* maxValues, fwkVariant* maxAbsolute)
{
    const char* const names[] = {"minValues", "minAbsolute", "maxValues", "maxAbsolute"};
    const fwkVariant* const outputs[] = {minValues, minAbsolute, maxValues, maxAbsolute};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i] == nullptr) {
            FWK_LOG("Parameter <%s> is null", names[i]);
            return fwkE_NULL_ARG;
        }
    }
    // The negated comparison also refuses NaN, and unlike the resampling read this one does not
    // accept 0, by which it would have to divide.
    if (!(rate > 0.0)) {
        FWK_LOG("Parameter <rate> must be > 0.0");
        return fwkE_INVALID;
    }
    fwkArchiveTimeDimImpl* dim = getDimension();
    const unsigned long used = dim != nullptr ? dim->getLength() : 0;
    // A missing dimension has used at 0, so the first comparison always holds and the method
    // returns before dim is used below.
    if (count >= used || first >= used - count) {
        FWK_LOG("Bad slot range");
        return fwkE_INVALID;
    }
    const double ratio = dim->getRate() / rate;
    // A stored rate of 100 at a requested 25 gives blocks of 4 slots. A ratio below 1 gives blocks
    // of one slot, so k is never 0 and can be divided by.
    const unsigned long k = ratio >= 1.0 ? toCount(ratio) : 1;
    // k * count slots, as far as the data goes: the read stops at the used
    // length, and fewer rows give fewer output points.
    const unsigned long wanted = count == 0 ? 0 : k > (used - first) / count ? used - first : k * count;
    fwkVariant all;
    // Rate 0.0 selects the plain read: every slot, with no skipping or expansion, since the
    // extremes must see each sample.
    _fwkCODE code = read(first, wanted, 0.0, &all, INTERPOLATION_NONE, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to retrieve all values");
        return code;
    }
    const fwkTYPE type = getType();
    const unsigned long depth = getDepth();
    // setMin and setMax combine a row with what the variant already holds, so both must arrive as
    // one row of the channel's type and depth.
    if (minAbsolute->type() != type || minAbsolute->length() != 1 || minAbsolute->depth() != depth ||
        maxAbsolute->type() != type || maxAbsolute->length() != 1 || maxAbsolute->depth() != depth) {
        FWK_LOG("Bad absolute min/max shape");
        return fwkE_MISMATCH;
    }
    // Each output row stands for k consecutive slots; a last incomplete block
    // is not stored, but its rows count in the absolute extremes.
    const unsigned long rows = all.length();
    // With 10 rows and k at 4 there are 2 output rows; rows 8 and 9 reach the absolute extremes
    // only.
    const unsigned long n = rows / k;
    code = minValues->redef(type, n, depth);
    if (code == fwkOK) {
        code = maxValues->redef(type, n, depth);
    }
    fwkVariant row;
    fwkVariant blockMin;
    fwkVariant blockMax;
    // The error code is part of the loop condition, so the first failure ends the loop and is what
    // the method returns.
    for (unsigned long r = 0; code == fwkOK && r < rows; ++r) {
        const unsigned long j = r % k;
        code = all.get(&row, r, 1);
        if (code == fwkOK && j == 0) {
            // The first row of a block seeds both extremes, which spares a starting value for each
            // type and drops what the previous block left.
            code = blockMin.copy(&row);
            if (code == fwkOK) {
                code = blockMax.copy(&row);
            }
        } else if (code == fwkOK) {
            code = blockMin.setMin(&row, 0);
            if (code == fwkOK) {
                code = blockMax.setMax(&row, 0);
            }
        }
        if (code == fwkOK) {
            code = minAbsolute->setMin(&row, 0);
        }
        if (code == fwkOK) {
            code = maxAbsolute->setMax(&row, 0);
        }
        // The block is complete with its last row. For k = 1 the same row both seeds and completes
        // its block, so minimum and maximum are that sample.
        if (code == fwkOK && j == k - 1) {
            code = minValues->set(&blockMin, r / k);
            if (code == fwkOK) {
                code = maxValues->set(&blockMax, r / k);
            }
        }
    }
    return code;
}

// Returns the slots of a time window, thinned or interpolated towards the number of samples asked
// for. It finds the slots at the window's ends, then either reads them with one stride or computes
// points between stored neighbours. Rows with the same index in values, timestamps and distances
// belong together; distances may be null and is then left out.
_fwkCODE fwkArchiveChannelImpl::query(unsigned int timeBegin, unsigned int timeEnd, unsigned long samples,
                                      fwkVariant* values, fwkVariant* timestamps, fwkVariant* distances,
                                      fwkINTERPOLATION interpolation, boolean_t rounding)
{
    if (timeBegin > timeEnd) {
        FWK_LOG("Parameters <timeBegin, timeEnd>: invalid range");
        return fwkE_RANGE;
    }
    if (timestamps == nullptr) {
        FWK_LOG("Parameter <timestamps> is null");
        return fwkE_NULL_PARAM;
    }
    if (values == nullptr) {
        FWK_LOG("Parameter <values> is null");
        return fwkE_NULL_PARAM;
    }
    fwkArchiveTimeDimImpl* dim = getDimension();
    const unsigned long used = dim != nullptr ? dim->getLength() : 0;
    if (used == 0) {
        FWK_LOG("Empty dimension");
        return fwkE_STATE;
    }
    fwkArchiveChannelImpl* timeChannel = dim->getTimeChannel();
    fwkArchiveChannelImpl* distChannel = distances != nullptr ? dim->getDistChannel() : nullptr;
    if (timeChannel == nullptr || (distances != nullptr && distChannel == nullptr)) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    // All bits set is the value getTimeslot is tested against for "no slot".
    const unsigned long none = static_cast<unsigned long>(-1);
    unsigned long slotBegin = 0;
    unsigned long slotEnd = used - 1;
    // The lookup is made only when the data starts before the window; otherwise slot 0 is the
    // start. The end is treated the same way with the last slot.
    if (dim->getTimestamp(0) < timeBegin) {
        slotBegin = dim->getTimeslot(timeBegin, 1);
        if (slotBegin == none) {
            FWK_LOG("slotBegin not found");
            return fwkE_INNER;
        }
    }
    if (dim->getTimestamp(used - 1) > timeEnd) {
        slotEnd = dim->getTimeslot(timeEnd, 0);
        if (slotEnd == none) {
            FWK_LOG("slotEnd not found");
            return fwkE_INNER;
        }
    }
    // Both ends are checked together, so the slot count computed from them below is at least 1 and
    // cannot wrap.
    if (slotBegin > slotEnd || slotEnd >= used) {
        FWK_LOG("bad slot range");
        return fwkE_INNER;
    }
    // The scale compares the window asked for with the span the found slots cover. A window of
    // 1000 to 2000 over data from 1000 to 1500 gives 2. A single slot, or stamps that do not rise,
    // give 1, which avoids a division by zero and an unsigned wrap.
    const unsigned int tBegin = dim->getTimestamp(slotBegin);
    const unsigned int tEnd = dim->getTimestamp(slotEnd);
    const double scale =
        tEnd > tBegin ? static_cast<double>(timeEnd - timeBegin) / static_cast<double>(tEnd - tBegin) : 1.0;
    const unsigned long slots = slotEnd - slotBegin + 1;
    // 0 asks for every slot of the window: no stride, even when the window
    // reaches beyond the data (its scale would thin them).
    const bool everySlot = samples == 0;
    if (everySlot) {
        samples = slots;
    }
    const fwkTYPE type = getType();
    const unsigned long depth = getDepth();

    // Without interpolation no points can be made up, so a request for more samples than there are
    // slots also comes here and gets the stored slots, fewer than asked for.
    if (samples <= slots || interpolation == INTERPOLATION_NONE) {
        unsigned long stride = 1;
        if (samples <= slots && !everySlot) {
            // The number of slots the window would hold if the data filled it: 50 slots at scale 2
            // count as 100. For 25 samples the stride is then 100 / 25 = 4, and 50 / 4 = 12 rows
            // are returned. Without rounding the division truncates, so 11 / 4 gives 2.
            const unsigned long virtualSlots = toCount(roundEx(static_cast<double>(slots) * scale));
            if (virtualSlots > 0) {
                stride =
                    rounding
                        ? toCount(roundEx(static_cast<double>(virtualSlots) / static_cast<double>(samples)))
                        : virtualSlots / samples;
            }
            // A window inside one sample interval computes a stride of 0: the
            // bracketing slots are returned.
            if (stride == 0) {
                stride = 1;
            }
        }
        // Only the slots returned are read, each column by one strided read.
        const unsigned long count = slots / stride;
        // readStrided does not clip, but the count was rounded down, so the last slot read stays
        // inside the window: 12 rows at stride 4 end 44 slots after slotBegin. The reads below use
        // the same start, count and stride, which keeps the rows of the outputs aligned.
        _fwkCODE code = readStrided(slotBegin, count, stride, values);
        if (code != fwkOK) {
            FWK_LOG("Unable to read data");
            return code;
        }
        code = timeChannel->readStrided(slotBegin, count, stride, timestamps);
        if (code != fwkOK) {
            FWK_LOG("Unable to read data timestamps");
            return code;
        }
        if (distChannel != nullptr) {
            code = distChannel->readStrided(slotBegin, count, stride, distances);
            if (code != fwkOK) {
                FWK_LOG("Unable to read data distances");
                return code;
            }
        }
        return fwkOK;
    }

    // Up-sampling: `factor` points per stored interval.
    const unsigned long factor =
        slots > 1 ? toCount(roundEx(static_cast<double>(samples) / (static_cast<double>(slots - 1) * scale)))
                  : 0;
    // The window is loaded once in full, since each computed point needs two neighbouring rows.
    // With 11 slots, 100 samples and scale 1 the factor above is 100 / (10 * 1) = 10 points per
    // interval.
    fwkVariant storedValues;
    fwkVariant storedTimes;
    fwkVariant storedDists;
    _fwkCODE code = read(slotBegin, slots, &storedValues);
    if (code != fwkOK) {
        FWK_LOG("Unable to read data");
        return code;
    }
    code = timeChannel->read(slotBegin, slots, &storedTimes);
    if (code != fwkOK) {
        FWK_LOG("Unable to read data timestamps");
        return code;
    }
    if (distChannel != nullptr) {
        code = distChannel->read(slotBegin, slots, &storedDists);
        if (code != fwkOK) {
            FWK_LOG("Unable to read data distances");
            return code;
        }
    }
    const unsigned long outputCount =
        (factor == 0 || slots - 1 <= samples / factor) ? (slots - 1) * factor : samples;
    // Upper limit for the rows written. The product of intervals and factor is formed only where
    // the division shows that it does not exceed samples, so it cannot overflow. A single slot has
    // no interval, and its capacity is 0.
    const unsigned long capacity = outputCount < samples ? outputCount : samples;
    code = values->redef(type, capacity, depth);
    if (code == fwkOK) {
        code = timestamps->redef(fwkTYPE_UINT32, capacity, 1);
    }
    if (code == fwkOK && distChannel != nullptr) {
        code = distances->redef(fwkTYPE_UINT32, capacity, 1);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to redef variant");
        return code;
    }

    // Both the number of rows filled and the index of the next one, shared by all outputs.
    unsigned long written = 0;
    _fwkCODE last = fwkOK;
    fwkVariant prev[3];
    fwkVariant next[3];
    fwkVariant point[3];
    // The arrays run in parallel: index 0 is the values, 1 the time stamps and 2 the distances. A
    // null at index 2 switches the distances off in every loop below.
    const fwkVariant* stored[3] = {&storedValues, &storedTimes,
                                   distChannel != nullptr ? &storedDists : nullptr};
    fwkVariant* outputs[3] = {values, timestamps, distChannel != nullptr ? distances : nullptr};
    // Each round handles the interval from slot k to k + 1 and produces points from its start up
    // to, but not including, its end, so a shared stamp is not output twice.
    for (unsigned long k = 0; k + 1 < slots && written < capacity; ++k) {
        const unsigned int t0 = storedTimes.getAs<unsigned int>(k, 0);
        const unsigned int t1 = storedTimes.getAs<unsigned int>(k + 1, 0);
        if (interpolation != INTERPOLATION_LINEAR) {
            // Zero-order hold: the sample repeated with its own time stamp.
            if (t0 < timeBegin || t0 > timeEnd) {
                continue;
            }
            for (unsigned long j = 0; j < factor && written < capacity; ++j, ++written) {
                for (int c = 0; c < 3; ++c) {
                    if (outputs[c] == nullptr) {
                        continue;
                    }
                    last = stored[c]->get(&point[c], k, 1);
                    if (last == fwkOK) {
                        last = outputs[c]->set(outputs[c]->type(), point[c].get(0, 0), 1, written);
                    }
                    if (last != fwkOK) {
                        FWK_LOG("Unable to set interpolated value");
                    }
                }
            }
            continue;
        }
        bool rowsRead = true;
        for (int c = 0; c < 3 && rowsRead; ++c) {
            if (stored[c] == nullptr) {
                continue;
            }
            last = stored[c]->get(&prev[c], k, 1);
            if (last != fwkOK) {
                FWK_LOG("Unable to read prevValue");
                rowsRead = false;
            } else if ((last = stored[c]->get(&next[c], k + 1, 1)) != fwkOK) {
                FWK_LOG("Unable to read nextValue");
                rowsRead = false;
            }
        }
        if (!rowsRead) {
            continue;
        }
        // Point j lies q = j * d / factor (truncated) from t0 towards t1, so
        // the points inside the window form one run of j that is computed
        // directly: a deep zoom never walks the points outside it. Time
        // stamps are computed exactly in 128 bits.
        typedef unsigned __int128 u128;
        const bool up = t1 >= t0;
        // The distance is kept unsigned and its direction separately, so intervals whose stamps
        // run backwards work too. 128 bits hold the products of stamps and factor below without
        // overflow.
        const u128 d = up ? t1 - t0 : t0 - t1;
        u128 qlo = 0;
        u128 qhi = 0;
        if (up) {
            if (t0 > timeEnd) {
                continue;
            }
            // The window is expressed as distances from t0. For t0 = 100, t1 = 200 and a window of
            // 130 to 160, qlo is 30 and qhi is 60. An interval that starts after the window and
            // rises cannot reach it and is skipped.
            qlo = timeBegin > t0 ? timeBegin - t0 : 0;
            qhi = timeEnd - t0;
        } else {
            if (t0 < timeBegin) {
                continue;
            }
            // Mirror image for falling stamps: with t0 = 200, t1 = 100 and the same window, qlo is
            // 40 and qhi is 70, both counted downwards.
            qlo = t0 > timeEnd ? t0 - timeEnd : 0;
            qhi = t0 - timeBegin;
        }
        u128 jlo = 0;
        u128 jhi = factor; // exclusive
        if (d == 0) {
            if (qlo > 0) {
                continue; // every point sits at t0, outside the window
            }
        } else {
            // Both bounds are divisions rounded up, matching the truncation of q. In the rising
            // example with factor 10, jlo is (300 + 99) / 100 = 3 and end is (610 + 99) / 100 = 7,
            // so points 3 to 6 are computed, with stamps 130, 140, 150 and 160.
            jlo = (qlo * factor + d - 1) / d;
            const u128 end = ((qhi + 1) * factor + d - 1) / d;
            jhi = end < jhi ? end : jhi;
        }
        for (u128 jj = jlo; jj < jhi && written < capacity; ++jj) {
            const unsigned long j = static_cast<unsigned long>(jj);
            // Multiplied before it is divided, so that precision is lost only in the final
            // truncation. The test on d avoids needless work when both stamps are equal and all
            // points sit at t0.
            const u128 q = d == 0 ? 0 : jj * d / factor;
            const unsigned int t = static_cast<unsigned int>(up ? t0 + q : t0 - q);
            if (t < timeBegin || t > timeEnd) {
                continue;
            }
            // The time stamp is set from the exact integer result; the loop below leaves index 1
            // out so that interpolation does not replace it.
            last = point[1].redef(fwkTYPE_UINT32, &t, 1, 1);
            if (last != fwkOK) {
                FWK_LOG("Unable to interpolate value");
                continue;
            }
            // All columns of a point are computed before any is stored. If one fails, written does
            // not advance and the next point takes the row.
            bool stored_ok = true;
            for (int c = 0; c < 3; ++c) {
                if (outputs[c] == nullptr) {
                    continue;
                }
                if (c != 1) {
                    last = point[c].interpolate(&prev[c], &next[c], factor + 1, j);
                    if (last != fwkOK) {
                        FWK_LOG("Unable to interpolate value");
                        stored_ok = false;
                        break;
                    }
                }
            }
            if (!stored_ok) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                if (outputs[c] == nullptr) {
                    continue;
                }
                last = outputs[c]->set(outputs[c]->type(), point[c].get(0, 0), 1, written);
                if (last != fwkOK) {
                    FWK_LOG("Unable to set interpolated value");
                }
            }
            ++written;
        }
    }
    // Only the rows filled are handed back.
    _fwkCODE code2 = values->redef(type, written, depth);
    if (code2 == fwkOK) {
        code2 = timestamps->redef(fwkTYPE_UINT32, written, 1);
    }
    if (code2 == fwkOK && distChannel != nullptr) {
        code2 = distances->redef(fwkTYPE_UINT32, written, 1);
    }
    // A failure to resize the outputs takes precedence over the status left by the point loop.
    return code2 != fwkOK ? code2 : last;
}

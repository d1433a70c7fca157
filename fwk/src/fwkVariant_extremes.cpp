// Running extremes over the rows of a variant. Rows of depth 1 are ranked by
// their value, wider rows as whole vectors by their squared Euclidean norm.
#include "fwkVariant.h"

namespace {

// Checks shared by _MIN and _MAX; true when both blocks can be compared.
bool checkBlocks(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA, unsigned long offsetB,
                 unsigned long count)
{
    if (a == nullptr) {
        FWK_LOG("Param <a> is null");
        return false;
    }
    if (b == nullptr) {
        FWK_LOG("Param <b> is null");
        return false;
    }
    if (a->type() != b->type()) {
        FWK_LOG("type mismatch");
        return false;
    }
    // Depth 1 always reads the first pair of items, so the first row of each
    // block must exist even for a count of 0.
    unsigned long needed = count > 0 ? count : 1;
    unsigned long lenA = a->length();
    if (offsetA > lenA || needed > lenA - offsetA) {
        FWK_LOG("length mismatch");
        return false;
    }
    unsigned long lenB = b->length();
    if (offsetB > lenB || needed > lenB - offsetB) {
        FWK_LOG("length mismatch");
        return false;
    }
    if (a->depth() != b->depth()) {
        FWK_LOG("depth mismatch");
        return false;
    }
    return true;
}

// Squared norm of `count` rows of `v` from row `offset`.
float64_t squaredNorm(const fwkVariant* v, unsigned long offset, unsigned long count, unsigned long depth)
{
    float64_t sum = 0.0;
    for (unsigned long k = 0; k < count; ++k) {
        for (unsigned long c = 0; c < depth; ++c) {
            float64_t x = v->getAs<double>(offset + k, c);
            sum += x * x;
        }
    }
    return sum;
}

// The operand holding the smaller (wantMax false) or larger block; ties and
// NaN comparisons choose `b`.
const fwkVariant* choose(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA,
                         unsigned long offsetB, unsigned long count, bool wantMax)
{
    if (!checkBlocks(a, b, offsetA, offsetB, count)) {
        return nullptr;
    }
    unsigned long depth = a->itemSize() != 0 ? a->depth() : 0;
    float64_t va;
    float64_t vb;
    if (depth == 1) {
        va = a->getAs<double>(offsetA, 0);
        vb = b->getAs<double>(offsetB, 0);
    } else {
        va = squaredNorm(a, offsetA, count, depth);
        vb = squaredNorm(b, offsetB, count, depth);
    }
    if (wantMax) {
        return va > vb ? a : b;
    }
    return vb > va ? a : b;
}

} // namespace

const fwkVariant* fwkVariant::_MIN(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA,
                                   unsigned long offsetB, unsigned long count)
{
    return choose(a, b, offsetA, offsetB, count, false);
}

const fwkVariant* fwkVariant::_MAX(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA,
                                   unsigned long offsetB, unsigned long count)
{
    return choose(a, b, offsetA, offsetB, count, true);
}

namespace {

// Checks of setMin/setMax; 0 when `toCompare` is a one-row variant like `self`.
_fwkCODE checkCandidate(const fwkVariant* self, const fwkVariant* toCompare)
{
    if (toCompare == nullptr) {
        FWK_LOG("Param <toCompare> is null");
        return fwkE_NULL_PARAM;
    }
    if (toCompare->type() != self->type()) {
        FWK_LOG("type mismatch");
        return fwkE_MISMATCH;
    }
    if (toCompare->length() != 1) {
        FWK_LOG("Param <row> mist be a vector");
        return fwkE_MISMATCH;
    }
    if (toCompare->depth() != self->depth()) {
        FWK_LOG("depth mismatch");
        return fwkE_MISMATCH;
    }
    return fwkOK;
}

} // namespace

namespace {

// Row `rowIndex` of `self` becomes `toCompare` when `pick` (_MIN or _MAX)
// chooses it; `failure` is the record when the choice cannot be made.
_fwkCODE keepExtreme(fwkVariant* self, const fwkVariant* toCompare, unsigned long rowIndex,
                     const fwkVariant* (*pick)(const fwkVariant*, const fwkVariant*, unsigned long,
                                               unsigned long, unsigned long),
                     const char* failure)
{
    _fwkCODE code = checkCandidate(self, toCompare);
    if (code != fwkOK) {
        return code;
    }
    const fwkVariant* chosen = pick(self, toCompare, rowIndex, 0, 1);
    if (chosen == nullptr) {
        FWK_LOG("%s", failure);
        return fwkE_INNER;
    }
    if (chosen == toCompare) {
        return self->set(toCompare, rowIndex);
    }
    return fwkOK;
}

} // namespace

_fwkCODE fwkVariant::setMin(const fwkVariant* toCompare, unsigned long rowIndex)
{
    return keepExtreme(this, toCompare, rowIndex, _MIN, "unable to evaluate min");
}

_fwkCODE fwkVariant::setMax(const fwkVariant* toCompare, unsigned long rowIndex)
{
    return keepExtreme(this, toCompare, rowIndex, _MAX, "unable to evaluate max");
}

_fwkCODE fwkVariant::getMinMax(fwkVariant* minValue, fwkVariant* maxValue, unsigned long offset) const
{
    if (minValue == nullptr) {
        FWK_LOG("Param <minValue> is null");
        return fwkE_NULL_ARG;
    }
    if (maxValue == nullptr) {
        FWK_LOG("Param <maxValue> is null");
        return fwkE_NULL_ARG;
    }
    unsigned long len = length();
    if (offset > len) {
        FWK_LOG("Param <offset> out of range");
        return fwkE_RANGE;
    }
    unsigned long cols = depth();
    _fwkCODE code = minValue->redef(type(), 1, cols);
    if (code != fwkOK) {
        FWK_LOG("Unable to redef item");
        return code;
    }
    code = maxValue->redef(type(), 1, cols);
    if (code != fwkOK) {
        FWK_LOG("Unable to redef item");
        return code;
    }

    // An empty range (offset equal to the length) leaves both outputs
    // reshaped to one row with their former items, and succeeds.
    fwkVariant row;
    for (unsigned long i = offset; i < len; ++i) {
        code = get(&row, i, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to get item");
            continue;
        }
        if (i == offset) {
            minValue->set(&row, 0);
            maxValue->set(&row, 0);
        } else {
            minValue->setMin(&row, 0);
            maxValue->setMax(&row, 0);
        }
    }
    return code;
}

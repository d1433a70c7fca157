// A time dimension's slot count, time stamps and distances and a channel's
// polynomial follow every write of them, also one made to the file directly.
#include "ArchiveTestSupport.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <string>
#include <vector>

namespace {

class KeptValues : public OpenArchiveTest {
protected:
    void SetUp() override
    {
        OpenArchiveTest::SetUp();
        m_dim = m_archive.createTimeDim("100Hz", 100.0, 100);
        ASSERT_NE(m_dim, nullptr);
        ASSERT_EQ(m_dim->addSlots(0, 50, 1), 0);
        m_channel = m_dim->createChannel("value", "", fwkTYPE_UINT32, 1);
        ASSERT_NE(m_channel, nullptr);
        ASSERT_EQ(writeRows(m_channel, 0, 50, 1), 0);
        ASSERT_EQ(writeRows(m_dim->getDistChannel(), 0, 50, 3), 0);
    }

    // Writes factor * slot into `count` slots from `first`.
    static int writeRows(fwkArchiveChannelImpl* channel, unsigned long first, unsigned long count,
                         unsigned int factor)
    {
        std::vector<unsigned int> rows(count);
        for (unsigned long i = 0; i < count; ++i) {
            rows[i] = static_cast<unsigned int>(first + i) * factor;
        }
        fwkVariant v(fwkTYPE_UINT32, rows.data(), count);
        return channel->write(first, count, &v);
    }
    // Every slot of the window, decimated to `samples`: the distances.
    std::vector<unsigned int> queryDists(unsigned int from, unsigned int to, unsigned long samples)
    {
        fwkVariant values;
        fwkVariant times;
        fwkVariant dists;
        EXPECT_EQ(m_channel->query(from, to, samples, &values, &times, &dists, INTERPOLATION_LINEAR, 1), 0);
        std::vector<unsigned int> out;
        for (unsigned long i = 0; i < dists.length(); ++i) {
            out.push_back(dists.getAs<unsigned int>(i, 0));
        }
        EXPECT_EQ(times.length(), out.size());
        return out;
    }

    fwkArchiveTimeDimImpl* m_dim = nullptr;
    fwkArchiveChannelImpl* m_channel = nullptr;
};

} // namespace

// Distances written after a query, slots added after it and a count written
// through the attribute itself all reach the next query.
TEST_F(KeptValues, QueryFollowsDistancesAndSlots)
{
    EXPECT_EQ(queryDists(0, 490, 5), (std::vector<unsigned int>{0, 30, 60, 90, 120}));
    EXPECT_EQ(queryDists(100, 140, 0), (std::vector<unsigned int>{30, 33, 36, 39, 42}));

    ASSERT_EQ(writeRows(m_dim->getDistChannel(), 12, 2, 7), 0);
    EXPECT_EQ(queryDists(100, 140, 0), (std::vector<unsigned int>{30, 33, 84, 91, 42}));
    // Up-sampling reads the same kept distances.
    fwkVariant values;
    fwkVariant times;
    fwkVariant dists;
    ASSERT_EQ(m_channel->query(120, 130, 4, &values, &times, &dists, INTERPOLATION_ZERO_ORDER_HOLD, 1), 0);
    ASSERT_GT(dists.length(), 0u);
    EXPECT_EQ(dists.getAs<unsigned int>(0, 0), 84u);

    ASSERT_EQ(m_dim->addSlots(500, 10, 1), 50);
    EXPECT_EQ(m_dim->getLength(), 60u);
    ASSERT_EQ(writeRows(m_channel, 50, 10, 1), 0);
    ASSERT_EQ(writeRows(m_dim->getDistChannel(), 50, 10, 3), 0);
    EXPECT_EQ(queryDists(560, 590, 0), (std::vector<unsigned int>{168, 171, 174, 177}));

    // "@slotNum" written by name, not through the time dimension.
    fwkArchiveAttributeImpl* slotNum = m_dim->getAttribute("@slotNum");
    ASSERT_NE(slotNum, nullptr);
    const unsigned int fewer = 20;
    fwkVariant count(fwkTYPE_UINT32, &fewer);
    ASSERT_EQ(slotNum->set(&count), 0);
    EXPECT_EQ(m_dim->getLength(), 20u);
    EXPECT_EQ(queryDists(0, 190, 0).size(), 20u);
    EXPECT_EQ(m_dim->getTimestamp(19), 190u);
    EXPECT_EQ(m_dim->getTimestamp(20), fwkArchiveTimeDimImpl::NO_TIME);
}

// The slot count, time stamps and distances are read from the file on every
// call: what another writer stored there is what the look-ups and the next
// query answer.
TEST_F(KeptValues, SlotsFollowTheFile)
{
    fwkVariant values;
    fwkVariant times;
    fwkVariant dists;
    ASSERT_EQ(m_dim->getLength(), 50u);
    ASSERT_EQ(m_dim->getTimestamp(10), 100u);
    ASSERT_EQ(m_dim->getTimeslot(104, 1), 10u);
    ASSERT_EQ(queryDists(0, 490, 0).size(), 50u);

    int ncid = -1;
    int varid = -1;
    const fwkArchiveAttributeImpl* slotNum = m_dim->getAttribute("@slotNum");
    ASSERT_NE(slotNum, nullptr);
    ASSERT_EQ(m_dim->attrIDs(&ncid, &varid), 0);
    const unsigned int fewer = 30;
    ASSERT_EQ(nc_put_att_uint(ncid, varid, slotNum->getCodedName(), NC_UINT, 1, &fewer), NC_NOERR);
    const size_t at = 10;
    const unsigned int stamp = 105;
    const unsigned int dist = 999;
    ASSERT_EQ(m_dim->getTimeChannel()->attrIDs(&ncid, &varid), 0);
    ASSERT_EQ(nc_put_var1_uint(ncid, varid, &at, &stamp), NC_NOERR);
    ASSERT_EQ(m_dim->getDistChannel()->attrIDs(&ncid, &varid), 0);
    ASSERT_EQ(nc_put_var1_uint(ncid, varid, &at, &dist), NC_NOERR);

    EXPECT_EQ(m_dim->getLength(), 30u);
    EXPECT_EQ(m_dim->getTimestamp(10), 105u);
    EXPECT_EQ(m_dim->getTimestamp(40), fwkArchiveTimeDimImpl::NO_TIME);
    EXPECT_EQ(m_dim->getTimeslot(104, 1), 9u);
    EXPECT_EQ(m_dim->getTimeslot(999, 1), 29u);
    ASSERT_EQ(m_channel->query(0, 490, 0, &values, &times, &dists, INTERPOLATION_LINEAR, 1), 0);
    ASSERT_EQ(times.length(), 30u);
    ASSERT_EQ(dists.length(), 30u);
    EXPECT_EQ(times.getAs<unsigned int>(10, 0), 105u);
    EXPECT_EQ(dists.getAs<unsigned int>(10, 0), 999u);
    EXPECT_EQ(dists.getAs<unsigned int>(29, 0), 87u);
}

// The polynomial follows setPolynomial, a write of the attribute by name and a
// reopened file.
TEST_F(KeptValues, PolynomialFollowsWrites)
{
    const fwkVariant* kept = m_channel->getPolynomial();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getAs<double>(1, 0), 1.0);

    const double twice[7] = {0.5, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    fwkVariant coefficients(fwkTYPE_FLOAT64, twice, 7);
    ASSERT_EQ(m_channel->setPolynomial(&coefficients), 0);
    kept = m_channel->getPolynomial();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getAs<double>(0, 0), 0.5);
    EXPECT_EQ(kept->getAs<double>(1, 0), 2.0);

    const double thrice[7] = {0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    fwkVariant other(fwkTYPE_FLOAT64, thrice, 7);
    fwkArchiveAttributeImpl* attr = m_channel->getAttribute("@polinomial");
    ASSERT_NE(attr, nullptr);
    ASSERT_EQ(attr->set(&other), 0);
    kept = m_channel->getPolynomial();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getAs<double>(0, 0), 0.0);
    EXPECT_EQ(kept->getAs<double>(1, 0), 3.0);

    ASSERT_EQ(m_archive.close(), 0);
    ASSERT_EQ(m_archive.open(m_path.c_str()), 0);
    fwkArchiveTimeDimImpl* dim = m_archive.getTimeDim("100Hz");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getLength(), 50u);
    fwkArchiveChannelImpl* channel = dim->getChannel("value");
    ASSERT_NE(channel, nullptr);
    kept = channel->getPolynomial();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getAs<double>(1, 0), 3.0);
    m_channel = channel;
    m_dim = dim;
    EXPECT_EQ(queryDists(0, 40, 0), (std::vector<unsigned int>{0, 3, 6, 9, 12}));
}

// The polynomial is read from the file on every call: what another writer
// stored there is what the next call answers.
TEST_F(KeptValues, PolynomialFollowsTheFile)
{
    const fwkVariant* kept = m_channel->getPolynomial();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getAs<double>(1, 0), 1.0);

    const fwkArchiveAttributeImpl* attr = m_channel->getAttribute("@polinomial");
    ASSERT_NE(attr, nullptr);
    int ncid = -1;
    int varid = -1;
    ASSERT_EQ(m_channel->attrIDs(&ncid, &varid), 0);
    const double stored[7] = {0.25, 3.0, 0.0, 0.0, 0.0, 0.0, -1.0};
    ASSERT_EQ(nc_put_att_double(ncid, varid, attr->getCodedName(), NC_DOUBLE, 7, stored), NC_NOERR);
    kept = m_channel->getPolynomial();
    ASSERT_NE(kept, nullptr);
    for (unsigned long i = 0; i < 7; ++i) {
        EXPECT_EQ(kept->getAs<double>(i, 0), stored[i]) << i;
    }
}

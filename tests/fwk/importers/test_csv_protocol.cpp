#include "ImportTestSupport.h"
#include "fwkProtocolManager_csv.h"

#include <gtest/gtest.h>

namespace {

// A protocol with a cache of two lines over a 100 Hz dimension of `capacity`
// slots holding one channel per column.
class CsvProtocolTest : public OpenArchiveTest {
protected:
    void learn(const char* first, unsigned long capacity)
    {
        ASSERT_EQ(0, m_protocol.toInfoMode());
        ASSERT_EQ(0, m_protocol.setOption_rate(100));
        ASSERT_EQ(0, m_protocol.initialize(first));
        fwkArchiveGroupImpl* group = m_archive.createGroup("import");
        m_dim = group->createTimeDim(m_protocol.getDimName(), 100, capacity);
        ASSERT_NE(nullptr, m_dim);
        for (unsigned short i = 0; i < m_protocol.getChannelCount(); ++i) {
            fwkArchiveChannelImpl* channel =
                m_dim->createChannel(m_protocol.getChannelName(i), "", m_protocol.getChannelType(i), 1);
            ASSERT_EQ(0, m_protocol.setArcChRef(i, channel));
        }
    }

    fwkProtocolManager_csv m_protocol{2};
    fwkArchiveTimeDimImpl* m_dim = nullptr;
};

TEST_F(CsvProtocolTest, LinesAreFlushedInBlocksOfTheCacheRows)
{
    learn("1;2", 5);
    EXPECT_STREQ("100.000000_Hz", m_protocol.getDimName());
    EXPECT_EQ(0u, m_protocol.getDataLength());
    for (const char* line : {"1;2", "3;4", "5;6", "7;8", "9;10"}) {
        ASSERT_EQ(0, m_protocol.updateInfo(line));
    }
    ASSERT_EQ(0, m_protocol.toDataMode());
    ASSERT_EQ(0, m_protocol.updateData("1;2"));
    ASSERT_EQ(0, m_protocol.updateData("3;4"));
    EXPECT_EQ(2u, m_protocol.getDataLength());
    EXPECT_EQ(0u, m_dim->getLength());
    // The third line first flushes the two cached ones.
    ASSERT_EQ(0, m_protocol.updateData("5;6"));
    EXPECT_EQ(1u, m_protocol.getDataLength());
    EXPECT_EQ(2u, m_dim->getLength());
    ASSERT_EQ(0, m_protocol.finalizeDataMode());
    EXPECT_EQ(3u, m_dim->getLength());
    EXPECT_EQ(20u, m_dim->getTimestamp(2));
    fwkVariant values;
    ASSERT_EQ(0, m_dim->getChannel("CH1")->read(0, 3, &values));
    EXPECT_EQ(6.0, values.getAs<double>(2, 0));
}

// Counting passes over an empty line; as data it is refused, and what was
// flushed before stays.
TEST_F(CsvProtocolTest, AnEmptyLineIsNotCountedAndRefusedAsData)
{
    learn("1;2", 5);
    StderrCapture err;
    for (const char* line : {"1;2", "", "3;4", "\r\n", "5;6"}) {
        ASSERT_EQ(0, m_protocol.updateInfo(line));
    }
    EXPECT_EQ(3u, m_protocol.getMaxDimLength());
    err.text();
    ASSERT_EQ(0, m_protocol.toDataMode());
    for (const char* line : {"1;2", "3;4", "5;6"}) {
        ASSERT_EQ(0, m_protocol.updateData(line));
    }
    StderrCapture data;
    for (const char* empty : {"", "\r", "\n"}) {
        SCOPED_TRACE(empty);
        EXPECT_EQ(23, m_protocol.updateData(empty));
    }
    const std::string log = data.text();
    EXPECT_EQ((std::vector<std::string>(3, "Empty line to parser")), records(log)) << log;
    EXPECT_EQ(std::string::npos, log.find("TRACE, ")) << log;
    EXPECT_EQ(2u, m_dim->getLength());
    ASSERT_EQ(0, m_protocol.finalizeDataMode());
    EXPECT_EQ(3u, m_dim->getLength());
}

TEST_F(CsvProtocolTest, StateAndIdErrors)
{
    StderrCapture err;
    EXPECT_EQ(17, m_protocol.toDataMode());
    learn("a;b", 1);
    EXPECT_EQ(nullptr, m_protocol.getChannelName(2));
    EXPECT_EQ(23, m_protocol.setArcChRef(2, m_dim->getChannel("CH0")));
    EXPECT_EQ(24, m_protocol.setArcChRef(0, nullptr));
    // Headings but no data line.
    EXPECT_EQ(17, m_protocol.toDataMode());
    EXPECT_TRUE(hasRecord(err.text(), "No data to import"));
    EXPECT_EQ(1, fwkProtocolManager_csv::isEmptyLine("\r"));
    EXPECT_EQ(0, fwkProtocolManager_csv::isEmptyLine(" "));
}

} // namespace

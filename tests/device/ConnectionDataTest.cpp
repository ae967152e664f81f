#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/ConnectionData.h"

namespace {

const std::string kPort0 = "/dev/ttyUSB0";
const std::string kPort1 = "/dev/ttyUSB1";

struct Entry {
    std::string port;
    unsigned address;
    bool confirmed;
};

ConnectionData MakeList(const std::vector<Entry>& entries)
{
    ConnectionData list;
    for (const Entry& e : entries) {
        EXPECT_TRUE(list.AddItem(e.port, DT_F5321_21, e.address, BR_9600, e.confirmed));
    }
    return list;
}

std::vector<Entry> Entries(const ConnectionData& list)
{
    std::vector<Entry> entries;
    for (unsigned i = 0; i < list.GetItemCount(); ++i) {
        const ConnectionItem item = list.GetItem(i);
        entries.push_back({item.port, item.address, item.confirmed});
    }
    return entries;
}

void ExpectEntries(const ConnectionData& list, const std::vector<Entry>& expected)
{
    const std::vector<Entry> actual = Entries(list);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].port, expected[i].port) << "entry " << i;
        EXPECT_EQ(actual[i].address, expected[i].address) << "entry " << i;
        EXPECT_EQ(actual[i].confirmed, expected[i].confirmed) << "entry " << i;
    }
}

struct AddCase {
    const char* what;
    std::vector<Entry> before;
    Entry newcomer;
    bool added;
    std::vector<Entry> after;
};

TEST(ConnectionDataTest, AddKeepsOneEntryPerPortAndAddress)
{
    const std::vector<AddCase> cases = {
        {"confirmed twice", {{kPort0, 5, true}}, {kPort0, 5, true}, false, {{kPort0, 5, true}}},
        {"unconfirmed newcomer refused", {{kPort0, 5, true}}, {kPort0, 5, false}, false,
         {{kPort0, 5, true}}},
        {"unconfirmed gives way", {{kPort0, 5, false}, {kPort0, 6, true}}, {kPort0, 5, true},
         true, {{kPort0, 6, true}, {kPort0, 5, true}}},
        {"unconfirmed gives way to unconfirmed", {{kPort0, 5, false}}, {kPort0, 5, false}, true,
         {{kPort0, 5, false}}},
        {"same address on another port", {{kPort0, 5, true}}, {kPort1, 5, true}, true,
         {{kPort0, 5, true}, {kPort1, 5, true}}},
        {"port texts compared exactly", {{kPort0, 5, true}}, {"/dev/ttyusb0", 5, true}, true,
         {{kPort0, 5, true}, {"/dev/ttyusb0", 5, true}}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionData list = MakeList(c.before);
        const ConnectionItem item{c.newcomer.port, DT_F5321_22, c.newcomer.address, BR_4800,
                                  c.newcomer.confirmed};
        EXPECT_EQ(list.AddItem(item), c.added);
        ExpectEntries(list, c.after);
    }
}

TEST(ConnectionDataTest, AddedItemKeepsItsFields)
{
    ConnectionData list;
    ASSERT_TRUE(list.AddItem(kPort1, DT_F5345_2M, 200, BR_38400, true));
    const ConnectionItem item = list.GetItem(0);
    EXPECT_EQ(item.port, kPort1);
    EXPECT_EQ(item.dev_type, DT_F5345_2M);
    EXPECT_EQ(item.address, 200u);
    EXPECT_EQ(item.baud_rate, BR_38400);
    EXPECT_TRUE(item.confirmed);
    EXPECT_EQ(list.GetListPtr()->size(), 1u);
}

TEST(ConnectionDataTest, FreeAddress)
{
    const ConnectionData list = MakeList({{kPort0, 1, true}, {kPort0, 2, false}, {kPort0, 4, true},
                                          {kPort1, 3, true}});
    EXPECT_EQ(list.GetFreeAddress(kPort0), 3u);
    EXPECT_EQ(list.GetFreeAddress("/dev/ttyS9"), 1u);
    EXPECT_EQ(ConnectionData().GetFreeAddress(kPort0), 1u);

    ConnectionData full;
    for (unsigned a = 1; a <= 255; ++a) {
        ASSERT_TRUE(full.AddItem(kPort0, DT_F5321_21, a, BR_9600, true));
    }
    EXPECT_EQ(full.GetItemCount(), 255u);
    EXPECT_EQ(full.GetFreeAddress(kPort0), 1u);
}

struct AddrCase {
    const char* what;
    std::vector<Entry> before;
    unsigned index;
    unsigned address;
    bool changed;
    std::vector<Entry> after;
};

TEST(ConnectionDataTest, SetNewAddr)
{
    const std::vector<AddrCase> cases = {
        {"free address", {{kPort0, 1, true}, {kPort0, 2, true}}, 1, 7, true,
         {{kPort0, 1, true}, {kPort0, 7, true}}},
        {"onto a confirmed entry", {{kPort0, 1, true}, {kPort0, 2, true}}, 1, 1, false,
         {{kPort0, 1, true}, {kPort0, 2, true}}},
        {"onto its own confirmed address", {{kPort0, 1, true}}, 0, 1, false, {{kPort0, 1, true}}},
        {"onto its own unconfirmed address", {{kPort0, 1, false}}, 0, 1, true,
         {{kPort0, 1, false}}},
        {"unconfirmed entry before it gives way",
         {{kPort0, 9, false}, {kPort0, 3, true}, {kPort1, 9, true}}, 1, 9, true,
         {{kPort0, 9, true}, {kPort1, 9, true}}},
        {"confirmed on another port does not count", {{kPort1, 4, true}, {kPort0, 1, true}}, 1, 4,
         true, {{kPort1, 4, true}, {kPort0, 4, true}}},
        {"index beyond the list", {{kPort0, 1, true}}, 1, 4, false, {{kPort0, 1, true}}},
    };
    for (const AddrCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionData list = MakeList(c.before);
        testing::internal::CaptureStdout();
        EXPECT_EQ(list.SetNewAddr(c.index, c.address), c.changed);
        const std::string out = testing::internal::GetCapturedStdout();
        const bool refused_in_use = !c.changed && c.index < c.before.size();
        EXPECT_EQ(out, refused_in_use ? "failed to change address - this one in use!\n" : "");
        ExpectEntries(list, c.after);
    }
}

TEST(ConnectionDataTest, BadIndexes)
{
    ConnectionData list = MakeList({{kPort0, 1, true}});
    EXPECT_TRUE(list.HasItem(0));
    EXPECT_FALSE(list.HasItem(1));
    const ConnectionItem missing = list.GetItem(5);
    EXPECT_EQ(missing.port, "");
    EXPECT_EQ(missing.address, 0u);
    EXPECT_FALSE(missing.confirmed);

    list.SetNewSpeed(1, BR_4800);
    list.RemoveItem(1);
    EXPECT_EQ(list.GetItemCount(), 1u);
    EXPECT_EQ(list.GetItem(0).baud_rate, BR_9600);
    list.SetNewSpeed(0, BR_38400);
    EXPECT_EQ(list.GetItem(0).baud_rate, BR_38400);
}

TEST(ConnectionDataTest, Removal)
{
    const std::vector<Entry> three = {{kPort0, 1, true}, {kPort1, 2, true}, {kPort0, 3, false}};

    ConnectionData list = MakeList(three);
    list.RemoveItem(0);
    ExpectEntries(list, {{kPort1, 2, true}, {kPort0, 3, false}});

    list = MakeList(three);
    list.RemoveItemsByPort(kPort0);
    ExpectEntries(list, {{kPort1, 2, true}});
    list.RemoveItemsByPort("/dev/ttyACM0");
    ExpectEntries(list, {{kPort1, 2, true}});
    list.RemoveItemsByPort(kPort1);
    EXPECT_EQ(list.GetItemCount(), 0u);

    list = MakeList(three);
    list.RemoveLastItem();
    ExpectEntries(list, {{kPort0, 1, true}, {kPort1, 2, true}});
    list.ClearList();
    EXPECT_EQ(list.GetItemCount(), 0u);
    list.RemoveLastItem();
    EXPECT_EQ(list.GetItemCount(), 0u);
}

}  // namespace

/*
 * Tests the ConnectionData device list by building lists with MakeList and reading them back in
 * index order through Entries and ExpectEntries. Only port, address and confirmed are compared.
 * Each table case starts from a fresh list, so the cases do not affect one another. The cases show
 * that the list holds one entry per port and address pair and that a confirmed entry always wins.
 * An unconfirmed entry is dropped when another entry takes its port and address, and the newcomer
 * goes to the end of the list. The tests also cover the lowest free address, address changes,
 * out-of-range indexes and removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/ConnectionData.h"

namespace {

// Port texts are list keys only: the device list never opens a port.
const std::string kFakePort0 = "/dev/ttyUSB0";
const std::string kFakePort1 = "/dev/ttyUSB1";
// Never added to any list, so removing entries by this port must leave the list as it was.
const std::string kFakeUnusedPort = "/dev/ttyACM0";

// The three fields the tests compare; device type and baud rate are left out on purpose.
struct Entry {
    std::string port;
    unsigned address;
    bool confirmed;
};

// Every entry gets DT_F5321_21 and BR_9600, and an add that is refused fails the test. A `before`
// list must therefore never hold a confirmed clash.
ConnectionData MakeList(const std::vector<Entry>& entries)
{
    ConnectionData list;
    for (const Entry& e : entries) {
        EXPECT_TRUE(list.AddItem(e.port, DT_F5321_21, e.address, BR_9600, e.confirmed));
    }
    return list;
}

// Reads the list through GetItemCount and GetItem in index order, so ExpectEntries also checks the
// order of the entries.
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
    // An ASSERT inside a helper only returns from the helper. It still keeps the loop below from
    // indexing past the end of `actual`.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].port, expected[i].port) << "entry " << i;
        EXPECT_EQ(actual[i].address, expected[i].address) << "entry " << i;
        EXPECT_EQ(actual[i].confirmed, expected[i].confirmed) << "entry " << i;
    }
}

// One AddItem scenario: the starting list, the item to add, what AddItem should return, and the
// list afterwards.
struct AddCase {
    const char* what;
    std::vector<Entry> before;
    Entry newcomer;
    bool added;
    std::vector<Entry> after;
};

TEST(ConnectionDataTest, AddKeepsOneEntryPerPortAndAddress)
{
    // In "unconfirmed gives way", the unconfirmed (p0,5) is removed and the confirmed newcomer is
    // appended after (p0,6), not put in its old place. Adding an unconfirmed item over an
    // unconfirmed one returns true but still leaves one entry.
    const std::vector<AddCase> cases = {
        {"confirmed twice", {{kFakePort0, 5, true}}, {kFakePort0, 5, true}, false, {{kFakePort0, 5, true}}},
        {"unconfirmed newcomer refused", {{kFakePort0, 5, true}}, {kFakePort0, 5, false}, false,
         {{kFakePort0, 5, true}}},
        {"unconfirmed gives way", {{kFakePort0, 5, false}, {kFakePort0, 6, true}}, {kFakePort0, 5, true},
         true, {{kFakePort0, 6, true}, {kFakePort0, 5, true}}},
        {"unconfirmed gives way to unconfirmed", {{kFakePort0, 5, false}}, {kFakePort0, 5, false}, true,
         {{kFakePort0, 5, false}}},
        {"same address on another port", {{kFakePort0, 5, true}}, {kFakePort1, 5, true}, true,
         {{kFakePort0, 5, true}, {kFakePort1, 5, true}}},
        {"port texts compared exactly", {{kFakePort0, 5, true}}, {"/dev/ttyusb0", 5, true}, true,
         {{kFakePort0, 5, true}, {"/dev/ttyusb0", 5, true}}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionData list = MakeList(c.before);
        // The newcomer's type and baud differ from the ones MakeList uses. This shows that only
        // port and address decide whether two entries clash.
        const ConnectionItem item{c.newcomer.port, DT_F5321_22, c.newcomer.address, BR_4800,
                                  c.newcomer.confirmed};
        EXPECT_EQ(list.AddItem(item), c.added);
        ExpectEntries(list, c.after);
    }
}

TEST(ConnectionDataTest, AddedItemKeepsItsFields)
{
    ConnectionData list;
    ASSERT_TRUE(list.AddItem(kFakePort1, DT_F5345_2M, 200, BR_38400, true));
    const ConnectionItem item = list.GetItem(0);
    EXPECT_EQ(item.port, kFakePort1);
    EXPECT_EQ(item.dev_type, DT_F5345_2M);
    EXPECT_EQ(item.address, 200u);
    EXPECT_EQ(item.baud_rate, BR_38400);
    EXPECT_TRUE(item.confirmed);
    // GetListPtr exposes the same storage that GetItem reads, which is why it also has exactly one
    // element.
    EXPECT_EQ(list.GetListPtr()->size(), 1u);
}

TEST(ConnectionDataTest, FreeAddress)
{
    // Address 2 is taken even though it is unconfirmed, so port 0 gets 3. Address 3 on port 1 does
    // not count for port 0. A port with no entries, like an empty list, gets 1.
    const ConnectionData list = MakeList({{kFakePort0, 1, true}, {kFakePort0, 2, false}, {kFakePort0, 4, true},
                                          {kFakePort1, 3, true}});
    EXPECT_EQ(list.GetFreeAddress(kFakePort0), 3u);
    EXPECT_EQ(list.GetFreeAddress("/dev/ttyS9"), 1u);
    EXPECT_EQ(ConnectionData().GetFreeAddress(kFakePort0), 1u);

    ConnectionData full;
    for (unsigned a = 1; a <= 255; ++a) {
        ASSERT_TRUE(full.AddItem(kFakePort0, DT_F5321_21, a, BR_9600, true));
    }
    EXPECT_EQ(full.GetItemCount(), 255u);
    // With all of 1 to 255 taken on the port, the answer is still 1 and not an error value.
    EXPECT_EQ(full.GetFreeAddress(kFakePort0), 1u);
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
    // In "unconfirmed entry before it gives way", the unconfirmed (p0,9) at index 0 is deleted,
    // and the changed entry keeps its order ahead of (p1,9). Moving onto its own address succeeds
    // only while that entry is unconfirmed.
    const std::vector<AddrCase> cases = {
        {"free address", {{kFakePort0, 1, true}, {kFakePort0, 2, true}}, 1, 7, true,
         {{kFakePort0, 1, true}, {kFakePort0, 7, true}}},
        {"onto a confirmed entry", {{kFakePort0, 1, true}, {kFakePort0, 2, true}}, 1, 1, false,
         {{kFakePort0, 1, true}, {kFakePort0, 2, true}}},
        {"onto its own confirmed address", {{kFakePort0, 1, true}}, 0, 1, false, {{kFakePort0, 1, true}}},
        {"onto its own unconfirmed address", {{kFakePort0, 1, false}}, 0, 1, true,
         {{kFakePort0, 1, false}}},
        {"unconfirmed entry before it gives way",
         {{kFakePort0, 9, false}, {kFakePort0, 3, true}, {kFakePort1, 9, true}}, 1, 9, true,
         {{kFakePort0, 9, true}, {kFakePort1, 9, true}}},
        {"confirmed on another port does not count", {{kFakePort1, 4, true}, {kFakePort0, 1, true}}, 1, 4,
         true, {{kFakePort1, 4, true}, {kFakePort0, 4, true}}},
        {"index beyond the list", {{kFakePort0, 1, true}}, 1, 4, false, {{kFakePort0, 1, true}}},
    };
    for (const AddrCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionData list = MakeList(c.before);
        // A refused change prints a message to stdout, so stdout is captured to check its exact
        // text.
        testing::internal::CaptureStdout();
        EXPECT_EQ(list.SetNewAddr(c.index, c.address), c.changed);
        const std::string out = testing::internal::GetCapturedStdout();
        // The message is expected only when an existing entry is refused. An index past the end
        // returns false without printing anything.
        const bool refused_in_use = !c.changed && c.index < c.before.size();
        EXPECT_EQ(out, refused_in_use ? "failed to change address - this one in use!\n" : "");
        ExpectEntries(list, c.after);
    }
}

TEST(ConnectionDataTest, BadIndexes)
{
    ConnectionData list = MakeList({{kFakePort0, 1, true}});
    EXPECT_TRUE(list.HasItem(0));
    EXPECT_FALSE(list.HasItem(1));
    // An out-of-range GetItem returns an empty item: empty port, address 0 and not confirmed.
    const ConnectionItem missing = list.GetItem(5);
    EXPECT_EQ(missing.port, "");
    EXPECT_EQ(missing.address, 0u);
    EXPECT_FALSE(missing.confirmed);

    // SetNewSpeed and RemoveItem with an index past the end are ignored. The entry keeps its count
    // and its BR_9600 speed.
    list.SetNewSpeed(1, BR_4800);
    list.RemoveItem(1);
    EXPECT_EQ(list.GetItemCount(), 1u);
    EXPECT_EQ(list.GetItem(0).baud_rate, BR_9600);
    list.SetNewSpeed(0, BR_38400);
    EXPECT_EQ(list.GetItem(0).baud_rate, BR_38400);
}

TEST(ConnectionDataTest, Removal)
{
    const std::vector<Entry> three = {{kFakePort0, 1, true}, {kFakePort1, 2, true}, {kFakePort0, 3, false}};

    ConnectionData list = MakeList(three);
    // Removing index 0 shifts the later entries forward in their old order.
    list.RemoveItem(0);
    ExpectEntries(list, {{kFakePort1, 2, true}, {kFakePort0, 3, false}});

    // Reassigning from MakeList restores all three entries before each removal style is tried.
    list = MakeList(three);
    list.RemoveItemsByPort(kFakePort0);
    ExpectEntries(list, {{kFakePort1, 2, true}});
    list.RemoveItemsByPort(kFakeUnusedPort);
    ExpectEntries(list, {{kFakePort1, 2, true}});
    list.RemoveItemsByPort(kFakePort1);
    EXPECT_EQ(list.GetItemCount(), 0u);

    list = MakeList(three);
    list.RemoveLastItem();
    ExpectEntries(list, {{kFakePort0, 1, true}, {kFakePort1, 2, true}});
    list.ClearList();
    EXPECT_EQ(list.GetItemCount(), 0u);
    // RemoveLastItem on an empty list leaves it empty, with no error.
    list.RemoveLastItem();
    EXPECT_EQ(list.GetItemCount(), 0u);
}

}  // namespace

/*
 * Keeps the list of known devices in a vector, each entry naming a port, device type, address,
 * baud rate and whether the device has confirmed itself. Adding or readdressing an entry asks
 * HasConfirmed whether a confirmed entry holds the target port and address, and refuses if so.
 * Otherwise RemoveUnconfirmed erases the unconfirmed entries there, so the newcomer takes their
 * place. Entries are named by vector position, and positions shift down after each removal.
 */
#include "ConnectionData.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr unsigned kMaxAddress = 255;

void PrintAddrInUse()
{
    std::printf("failed to change address - this one in use!\n");
}
}  // namespace

ConnectionData::ConnectionData()
{
    // Capacity only; the list starts empty.
    items.reserve(kReservedItems);
}

bool ConnectionData::AddItem(const ConnectionItem& item)
{
    if (!check_uniq_addr(item.port, item.address)) {
        return false;
    }
    items.push_back(item);
    return true;
}

bool ConnectionData::AddItem(const std::string& port, DevType type, unsigned address,
                             BaudRate rate, bool confirmed)
{
    return AddItem(ConnectionItem{port, type, address, rate, confirmed});
}

// A confirmed entry keeps its place; unconfirmed entries at the same port and
// address give way.
bool ConnectionData::check_uniq_addr(const std::string& port, unsigned address)
{
    if (HasConfirmed(port, address)) {
        return false;
    }
    // Passing the size as the kept position matches no entry, so every unconfirmed entry at this
    // port and address is erased.
    RemoveUnconfirmed(port, address, static_cast<unsigned>(items.size()));
    return true;
}

ConnectionItem ConnectionData::GetItem(unsigned i) const
{
    // An out-of-range position gives a value-initialised entry: empty port, address 0,
    // unconfirmed.
    return HasItem(i) ? items[i] : ConnectionItem{};
}

bool ConnectionData::HasItem(unsigned i) const
{
    return i < items.size();
}

int ConnectionData::FindItem(const std::string& port, unsigned address) const
{
    const auto it = std::find_if(items.begin(), items.end(), [&](const ConnectionItem& item) {
        return item.port == port && item.address == address;
    });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

unsigned ConnectionData::GetItemCount() const
{
    return static_cast<unsigned>(items.size());
}

const std::vector<ConnectionItem>* ConnectionData::GetListPtr() const
{
    return &items;
}

unsigned ConnectionData::GetFreeAddress(const std::string& port) const
{
    // Returns the lowest address from 1 to 255 held by no entry on the port, confirmed or not.
    // With 1, 2 and 4 taken it returns 3; with all taken it still returns 1.
    for (unsigned a = 1; a <= kMaxAddress; ++a) {
        const bool used = std::any_of(items.begin(), items.end(), [&](const ConnectionItem& item) {
            return item.port == port && item.address == a;
        });
        if (!used) {
            return a;
        }
    }
    return 1;
}

bool ConnectionData::IsAddrFreeFor(unsigned i, unsigned a) const
{
    if (!HasItem(i)) {
        return false;
    }
    // Port and address name one entry, so the entry's own address is free for it.
    if (a != items[i].address && HasConfirmed(items[i].port, a)) {
        PrintAddrInUse();
        return false;
    }
    return true;
}

bool ConnectionData::SetNewAddr(unsigned i, unsigned a)
{
    if (!HasItem(i)) {
        return false;
    }
    const std::string port = items[i].port;
    if (HasConfirmed(port, a)) {
        PrintAddrInUse();
        return false;
    }
    // Erasing entries before i shifts entry i down, so that count is subtracted. For example, with
    // an unconfirmed entry at position 0 holding address a and i equal to 1, i becomes 0. Entry i
    // itself is never erased here.
    i -= RemoveUnconfirmed(port, a, i);
    items[i].address = a;
    return true;
}

void ConnectionData::SetNewSpeed(unsigned i, BaudRate r)
{
    if (HasItem(i)) {
        items[i].baud_rate = r;
    }
}

void ConnectionData::RemoveItem(unsigned i)
{
    if (HasItem(i)) {
        items.erase(items.begin() + i);
    }
}

void ConnectionData::RemoveLastItem()
{
    if (!items.empty()) {
        items.pop_back();
    }
}

void ConnectionData::RemoveItemsByPort(const std::string& port)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const ConnectionItem& item) { return item.port == port; }),
                items.end());
}

void ConnectionData::ClearList()
{
    items.clear();
}

bool ConnectionData::HasConfirmed(const std::string& port, unsigned address) const
{
    return std::any_of(items.begin(), items.end(), [&](const ConnectionItem& item) {
        return item.confirmed && item.port == port && item.address == address;
    });
}

// Removes the unconfirmed entries at the port and address, except entry
// `keep`; returns how many of them stood before it.
unsigned ConnectionData::RemoveUnconfirmed(const std::string& port, unsigned address,
                                           unsigned keep)
{
    unsigned removed_before = 0;
    unsigned index = 0;
    // index counts positions as they stood on entry, since it advances on both branches while
    // erase returns the next entry; keep and the returned count refer to those positions.
    for (auto it = items.begin(); it != items.end(); ++index) {
        if (index != keep && !it->confirmed && it->port == port && it->address == address) {
            it = items.erase(it);
            removed_before += index < keep ? 1 : 0;
        } else {
            ++it;
        }
    }
    return removed_before;
}

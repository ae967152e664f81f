// The list of known devices.  On one port an address belongs to at most one
// entry; an entry that has not answered yet gives way to a newcomer.
#pragma once

#include <string>
#include <vector>

#include "../common/defines.h"

struct ConnectionItem {
    std::string port;
    DevType dev_type;
    unsigned address;
    BaudRate baud_rate;
    bool confirmed;
};

class ConnectionData {
public:
    static constexpr unsigned kReservedItems = 32;

    ConnectionData();

    bool AddItem(const ConnectionItem& item);
    bool AddItem(const std::string& port, DevType type, unsigned address, BaudRate rate,
                 bool confirmed);
    bool check_uniq_addr(const std::string& port, unsigned address);
    ConnectionItem GetItem(unsigned i) const;
    bool HasItem(unsigned i) const;
    // Index of the entry at the port and address, -1 when none is listed.
    int FindItem(const std::string& port, unsigned address) const;
    unsigned GetItemCount() const;
    const std::vector<ConnectionItem>* GetListPtr() const;
    unsigned GetFreeAddress(const std::string& port) const;
    // False, with the in-use message, when another confirmed entry of entry
    // i's port has address a.
    bool IsAddrFreeFor(unsigned i, unsigned a) const;
    bool SetNewAddr(unsigned i, unsigned a);
    void SetNewSpeed(unsigned i, BaudRate r);
    void RemoveItem(unsigned i);
    void RemoveLastItem();
    void RemoveItemsByPort(const std::string& port);
    void ClearList();

private:
    bool HasConfirmed(const std::string& port, unsigned address) const;
    unsigned RemoveUnconfirmed(const std::string& port, unsigned address, unsigned keep);

    std::vector<ConnectionItem> items;
};

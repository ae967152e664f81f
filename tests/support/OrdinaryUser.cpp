/*
 * Sets the folder's mode, then, only when running as root, switches the effective user to nobody
 * until destruction restores root.
 */
#include "OrdinaryUser.h"

#include <sys/stat.h>
#include <unistd.h>

OrdinaryUser::OrdinaryUser(const std::string& dir, mode_t dir_mode)
{
    if (chmod(dir.c_str(), dir_mode) != 0 || geteuid() != 0)
        return;
    switched = seteuid(kNobody) == 0;
}

OrdinaryUser::~OrdinaryUser()
{
    if (switched)
        (void)seteuid(0);
}

bool OrdinaryUser::Ready() const
{
    return geteuid() != 0;
}

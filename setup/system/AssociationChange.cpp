/*
 * Sends the shell one association-changed notice naming no particular item.
 */
#include "setup/system/AssociationChange.h"

#include <windows.h>
#include <shlobj.h>

void announceAssociationChange() {
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

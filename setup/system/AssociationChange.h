#pragma once

// Tells the shell that file types changed (SHCNE_ASSOCCHANGED), so that it
// shows their icons and uses their handlers at once: without the word it keeps
// what it read until the user signs in again. One call covers any number of
// changes; the shell rereads every association.
void announceAssociationChange();

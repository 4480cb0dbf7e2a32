#pragma once

#include "setup/text/LeadByteTest.h"

// The lead bytes of the system's ANSI code page, as the platform reports
// them; none for a single-byte code page.
LeadByteTest ansiCodePageLeadBytes();

// Makes the path and text rules read text by characters of the system's ANSI
// code page. Called once at the start of a program, before a second thread.
void useAnsiCodePageLeadBytes();

#pragma once
// Text utilities: a byte count as a short human-readable size with a translated unit, and the translated unit names
// the size displays of the file-system code share.

#include "frame/gui/skin/translated_string.h"

// The translated units, in steps of 1024.
extern const UTranslatedString kByteUnit;
extern const UTranslatedString kKilobyteUnit;
extern const UTranslatedString kMegabyteUnit;
extern const UTranslatedString kGigabyteUnit;

// Writes count as "<whole number> Bytes" up to 1024 bytes, else with two decimals in KB, MB or GB (GB takes every
// larger value) into buffer and answers buffer. The buffer must hold the number, a space and the unit; 64 characters
// hold any count.
char* formatByteSize(char* buffer, double count);

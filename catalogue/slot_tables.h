#pragma once
// The compiled-in slot tables of the 29 encodings. Each is constant data;
// a run works on copies of them (see encoding_directory.h).

#include "common/types.h"

namespace slotwright {

// Latin TeX encodings (slot_tables_latin.cpp). OT1Table serves LO1 and OT1.
extern const SlotTable OT1Table;
extern const SlotTable OT1TTTable;
extern const SlotTable OT4Table;
extern const SlotTable IL2Table;
extern const SlotTable T1Table;
extern const SlotTable T5Table;
extern const SlotTable TS1Table;

// Cyrillic TeX encodings (slot_tables_cyrillic.cpp).
extern const SlotTable OT2Table;
extern const SlotTable LCYTable;
extern const SlotTable LCYWTable;
extern const SlotTable T2ATable;
extern const SlotTable T2BTable;
extern const SlotTable T2CTable;
extern const SlotTable T2DTable;
extern const SlotTable X2Table;

// Greek, Arabic and Armenian encodings (slot_tables_greek_arabic_armenian.cpp).
extern const SlotTable LGRTable;
extern const SlotTable LAETable;
extern const SlotTable LFETable;
extern const SlotTable OT6Table;

// Code pages (slot_tables_code_pages.cpp).
extern const SlotTable KOI8RTable;
extern const SlotTable CP850Table;
extern const SlotTable CP866Table;
extern const SlotTable CP1251Table;
extern const SlotTable MACCYRTable;
extern const SlotTable ISO1Table;
extern const SlotTable ISO5Table;
extern const SlotTable ISO15Table;
extern const SlotTable IBMPCTable;

}  // namespace slotwright

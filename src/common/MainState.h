#pragma once

// Choices of the main window's group bar that its card and room-status windows take over
// when opened or re-activated (0x8802 staff cards, 0x8803 system cards, 0x8804 room status).
extern int SysCardType;    // 1, 2, 3, 11..16
extern int StaffCardType;  // 4..8, 17, 18
extern int RoomTypeFilter; // 0 all rooms, 99 offices, else a RoomType.TYPEID

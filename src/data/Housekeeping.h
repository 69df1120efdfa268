#pragma once

// At every start: deletes erased cards and login records older than their retention
// (SysPara CARDDAYS, LOGINLOGDAYS; 0 keeps them forever). The numbers of deleted cards
// go to DELETECARD for reuse. False (after QueryErrorText) only when SysPara is unreadable.
bool PurgeOldData();
